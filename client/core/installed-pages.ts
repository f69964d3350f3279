import { pages } from "../pages";

// A link to a module this build does not carry yet is left out rather than leading nowhere.
export function isInstalledPage(path: string): boolean {
  return Object.hasOwn(pages, path.split(/[?#]/)[0]!);
}
