import { createBrowserClientInstance } from "../backend/client";
import { invalidateCurrentUserSession } from "../session";

// Workstation configuration, not anyone's sign-in: it stays for the next user of this desk.
export const KEPT_STORAGE_KEYS: readonly string[] = ["vhms_printer_transport", "vhms_printer_baud"];

export function isSignInStorageKey(key: string): boolean {
  if (KEPT_STORAGE_KEYS.includes(key)) return false;
  return key.startsWith("sb-") || key.startsWith("vhms") || key.includes("supabase") || key.includes("auth");
}

export function sweepSignInStorage(storages: Storage[] = [localStorage, sessionStorage]): void {
  for (const storage of storages) {
    try {
      const keys: string[] = [];
      for (let i = 0; i < storage.length; i++) {
        const key = storage.key(i);
        if (key !== null && isSignInStorageKey(key)) keys.push(key);
      }
      for (const key of keys) storage.removeItem(key);
    } catch (e) {
      console.error("[HospitalSidebar] storage clear error:", e);
    }
  }
}

// The local sign-in always ends, even when the service cannot be told.
export async function signOutAndLeave(destination = "/login"): Promise<void> {
  invalidateCurrentUserSession();
  try {
    const { error } = await createBrowserClientInstance().auth.signOut();
    if (error) console.error("[HospitalSidebar] signOut error:", error);
  } catch (e) {
    console.error("[HospitalSidebar] signOut error:", e);
  }
  let storages: Storage[] = [];
  try {
    storages = [localStorage, sessionStorage];
  } catch (e) {
    console.error("[HospitalSidebar] storage clear error:", e);
  }
  sweepSignInStorage(storages);
  window.location.assign(destination);
}
