-- Who an access token speaks for, defined once. The sign-in check reads it; an action answered
-- from the service's remembered copy of it checks it again inside its own transaction (in the
-- round trip that begins it), so a revoked session, a suspended account, a new second factor or
-- a password to change is refused at once, whichever way the row was changed.
CREATE FUNCTION auth_token_state(p_token_hash bytea, p_idle_seconds int)
RETURNS TABLE (session_id uuid, user_id uuid, email text, aal text, verified_factors bigint,
               seen_stale boolean, recovery boolean, must_change_password boolean, fingerprint text)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    -- PL/pgSQL keeps the plan for the connection: a SQL function here is planned on every call.
    RETURN QUERY
    SELECT s.id, s.user_id, u.email, s.aal, f.verified, s.last_seen_at < now() - interval '1 minute',
           s.kind = 'recovery', coalesce(p.must_change_password, false),
           md5(concat_ws('|', s.id, s.user_id, u.email, s.aal, f.verified, s.kind,
                         coalesce(p.must_change_password, false)))
    FROM auth_access_tokens t
    JOIN auth_sessions s ON s.id = t.session_id
    JOIN auth_users u ON u.id = s.user_id
    LEFT JOIN profiles p ON p.id = s.user_id
    CROSS JOIN LATERAL (SELECT count(*) AS verified FROM auth_factors a
                        WHERE a.user_id = s.user_id AND a.status = 'verified') f
    WHERE t.token_hash = p_token_hash AND t.expires_at > now() AND s.revoked_at IS NULL
      AND s.expires_at > now() AND s.last_seen_at > now() - make_interval(secs => p_idle_seconds)
      AND NOT (p.id IS NOT NULL AND (NOT p.is_active OR coalesce(p.account_status, 'ACTIVE') IN ('SUSPENDED', 'DISABLED')));
END $$;

-- Raises 'VH401' unless the token still speaks for the same session as when it was read.
CREATE FUNCTION auth_token_unchanged(p_token_hash bytea, p_idle_seconds int, p_fingerprint text)
RETURNS void
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM auth_token_state(p_token_hash, p_idle_seconds) WHERE fingerprint = p_fingerprint) THEN
        RAISE EXCEPTION 'The sign-in changed since it was last read.' USING ERRCODE = 'VH401';
    END IF;
END $$;
