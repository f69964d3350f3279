// The service as a page test scripts it: answers by action name, every call remembered.
// A test file routes the real module here:
//   vi.mock("../../core/backend/actions", () => import("../../core/testing/scripted-actions"));
export type Answer = { success: true; data: unknown } | { success: false; error: string };
export type Handler = (args: Record<string, unknown>) => Answer;

export const handlers: Record<string, Handler> = {};
export const calls: { name: string; args: Record<string, unknown> }[] = [];

export async function callAction(name: string, args: Record<string, unknown> = {}): Promise<Answer> {
  calls.push({ name, args });
  const handler = handlers[name];
  return handler ? handler(args) : { success: false, error: `unexpected ${name}` };
}

// Forgets every answer and takes these instead.
export function answerWith(next: Record<string, Handler>): void {
  for (const name of Object.keys(handlers)) delete handlers[name];
  Object.assign(handlers, next);
}

export const ok = (data: unknown): Answer => ({ success: true, data });
export const callsOf = (name: string) => calls.filter((c) => c.name === name).map((c) => c.args);
