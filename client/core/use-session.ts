import { useEffect, useState } from "react";
import { getCurrentUserSession, sessionAllows, type CurrentUserSession } from "./session";

// For screens that show or hide controls by permission; the backend still decides every action.
export function useCurrentUserSession(): CurrentUserSession | null {
  const [session, setSession] = useState<CurrentUserSession | null>(null);
  useEffect(() => {
    let active = true;
    void getCurrentUserSession().then((s) => active && setSession(s));
    return () => {
      active = false;
    };
  }, []);
  return session;
}

// null while the session is still being read.
export function usePermission(key: string): boolean | null {
  const session = useCurrentUserSession();
  return session ? sessionAllows(session, key) : null;
}
