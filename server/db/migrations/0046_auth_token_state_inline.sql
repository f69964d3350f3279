-- The sign-in reading as a plain SQL function, so PostgreSQL inlines it into the statement that
-- calls it and keeps that statement's plan for the connection: the remembered check runs on
-- every action, and as PL/pgSQL (its own plan, a result set built row by row, a search path
-- set and restored) it cost twice the action's own query. Tables are named with their schema,
-- as the search path is now the caller's.
CREATE OR REPLACE FUNCTION auth_token_state(p_token_hash bytea, p_idle_seconds int)
RETURNS TABLE (session_id uuid, user_id uuid, email text, aal text, verified_factors bigint,
               seen_stale boolean, recovery boolean, must_change_password boolean, fingerprint text)
LANGUAGE sql STABLE AS $$
    SELECT s.id, s.user_id, u.email, s.aal, f.verified, s.last_seen_at < now() - interval '1 minute',
           s.kind = 'recovery', coalesce(p.must_change_password, false),
           md5(concat_ws('|', s.id, s.user_id, u.email, s.aal, f.verified, s.kind,
                         coalesce(p.must_change_password, false)))
    FROM public.auth_access_tokens t
    JOIN public.auth_sessions s ON s.id = t.session_id
    JOIN public.auth_users u ON u.id = s.user_id
    LEFT JOIN public.profiles p ON p.id = s.user_id
    CROSS JOIN LATERAL (SELECT count(*) AS verified FROM public.auth_factors a
                        WHERE a.user_id = s.user_id AND a.status = 'verified') f
    WHERE t.token_hash = p_token_hash AND t.expires_at > now() AND s.revoked_at IS NULL
      AND s.expires_at > now() AND s.last_seen_at > now() - make_interval(secs => p_idle_seconds)
      AND NOT (p.id IS NOT NULL AND (NOT p.is_active OR coalesce(p.account_status, 'ACTIVE') IN ('SUSPENDED', 'DISABLED')))
$$;

-- What the remembered check calls, only when the reading no longer matches.
CREATE FUNCTION auth_token_changed() RETURNS boolean
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RAISE EXCEPTION 'The sign-in changed since it was last read.' USING ERRCODE = 'VH401';
END $$;

DROP FUNCTION auth_token_unchanged(bytea, int, text);
