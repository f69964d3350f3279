import { AuthClient } from "./auth-client";
import { backendUrl } from "./backend-url";

export interface BackendClient {
  readonly url: string;
  readonly auth: AuthClient;
}

export interface BackendClientOptions {
  detectSessionInUrl?: boolean;
}

let pageClient: BackendClient | null = null;

function makeClient(options: BackendClientOptions): BackendClient {
  const url = backendUrl();
  return { url, auth: new AuthClient({ baseUrl: url, detectSessionInUrl: options.detectSessionInUrl ?? false }) };
}

// The page's shared client: the first call of a page load decides its options, later calls get it as it is.
export function createClient(): BackendClient {
  pageClient ??= makeClient({ detectSessionInUrl: true });
  return pageClient;
}

export const createBrowserClient = createClient;

// The password-reset pages handle the recovery code themselves, so the client must not consume it.
export function createRecoveryBrowserClient(): BackendClient {
  pageClient ??= makeClient({ detectSessionInUrl: false });
  return pageClient;
}

export function createBrowserClientInstance(): BackendClient {
  return makeClient({});
}

export function resetBackendClientForTests(): void {
  pageClient = null;
}
