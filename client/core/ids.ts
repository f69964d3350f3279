const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** Ids read from the address are only passed on when they can name a record. */
export const isUuid = (text: string | null | undefined): text is string => !!text && UUID.test(text);

export function uuidFromAddress(name: string): string | null {
  const value = new URLSearchParams(window.location.search).get(name)?.trim();
  return isUuid(value) ? value : null;
}
