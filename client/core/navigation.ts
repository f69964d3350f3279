// Every page is its own document, so moving on is always a full page load.
export function currentPath(location: Pick<Location, "pathname"> = window.location): string {
  let path = location.pathname.replace(/\.html$/, "");
  if (path.endsWith("/index")) path = path.slice(0, -"index".length);
  if (path.length > 1 && path.endsWith("/")) path = path.slice(0, -1);
  return path || "/";
}

export function currentPathWithQuery(location: Pick<Location, "pathname" | "search"> = window.location): string {
  return currentPath(location) + location.search;
}

export function queryParam(name: string): string | null {
  return new URLSearchParams(window.location.search).get(name);
}

export function goTo(url: string): void {
  window.location.assign(url);
}

export function replaceWith(url: string): void {
  window.location.replace(url);
}
