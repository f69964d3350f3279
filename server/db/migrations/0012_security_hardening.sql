-- A retried or doubled submission of a booking or an intake carries the page's request id and
-- finds the first one's rows instead of writing again.
ALTER TABLE appointments ADD COLUMN request_id uuid;
CREATE UNIQUE INDEX appointments_request_key ON appointments (organization_id, request_id)
    WHERE request_id IS NOT NULL;
ALTER TABLE patient_care_episodes ADD COLUMN request_id uuid;
CREATE UNIQUE INDEX patient_care_episodes_request_key ON patient_care_episodes (organization_id, request_id)
    WHERE request_id IS NOT NULL;
-- A session's seats are counted under the doctor's token counter lock on every booking.
CREATE INDEX appointments_schedule_day_idx ON appointments (schedule_id, appointment_date);

-- Account-security events (module SECURITY_IAM) land in the account's own organisation. The
-- service calls this outside any organisation's transaction (a sign-in has none yet), so it
-- runs as the owner; it writes only audit rows, and only for an account that has a profile.
CREATE FUNCTION record_security_event(p_account_id uuid, p_actor_id uuid, p_action text, p_entity_type text,
                                      p_entity_id text, p_old_values jsonb, p_new_values jsonb, p_ip_address text,
                                      p_user_agent text)
RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    INSERT INTO audit_logs (organization_id, user_id, action, module, entity_type, entity_id, old_values, new_values,
                            ip_address, user_agent)
    SELECT coalesce(p.active_organization_id, p.organization_id), p_actor_id, p_action, 'SECURITY_IAM', p_entity_type,
           coalesce(p_entity_id, p_account_id::text), p_old_values, p_new_values, p_ip_address, left(p_user_agent, 512)
    FROM profiles p
    WHERE p.id = p_account_id AND coalesce(p.active_organization_id, p.organization_id) IS NOT NULL
$$;
REVOKE EXECUTE ON FUNCTION record_security_event(uuid, uuid, text, text, text, jsonb, jsonb, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION record_security_event(uuid, uuid, text, text, text, jsonb, jsonb, text, text) TO vhms_app;

-- How a sign-in began: a password changes only with the current one, unless the sign-in came
-- from a recovery link. Why it ended, so a suspended account's next request can say so.
ALTER TABLE auth_sessions ADD COLUMN kind text NOT NULL DEFAULT 'password' CHECK (kind IN ('password', 'recovery'));
ALTER TABLE auth_sessions ADD COLUMN revoked_reason text;

-- Second-factor guessing: wrong codes close a challenge after a few tries, and many in a short
-- time lock verification for the account for a while.
ALTER TABLE auth_challenges ADD COLUMN failed_attempts integer NOT NULL DEFAULT 0;
CREATE INDEX auth_challenges_factor_created_idx ON auth_challenges (factor_id, created_at);
CREATE TABLE auth_mfa_failures (
    id bigserial PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
    factor_id uuid,
    failed_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX auth_mfa_failures_user_idx ON auth_mfa_failures (user_id, failed_at);
ALTER TABLE auth_users ADD COLUMN mfa_locked_until timestamptz;

-- Suspending or disabling an account ends its sign-ins at once, whoever does it and however,
-- and the change is in the audit trail in the same transaction. The access tokens stay until
-- they expire (they no longer authenticate), so the next request can be told why.
CREATE FUNCTION profiles_status_changed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF NOT NEW.is_active OR coalesce(NEW.account_status, 'ACTIVE') IN ('SUSPENDED', 'DISABLED') THEN
        UPDATE auth_sessions
           SET revoked_at = now(),
               revoked_reason = CASE WHEN NEW.account_status = 'SUSPENDED' THEN 'account_suspended'
                                     ELSE 'account_disabled' END
         WHERE user_id = NEW.id AND revoked_at IS NULL;
    END IF;
    PERFORM record_security_event(NEW.id, current_app_user_id(), 'UPDATE', 'account_status', NEW.id::text,
                                  jsonb_build_object('is_active', OLD.is_active, 'account_status', OLD.account_status),
                                  jsonb_build_object('is_active', NEW.is_active, 'account_status', NEW.account_status),
                                  NULL, NULL);
    RETURN NEW;
END $$;
CREATE TRIGGER profiles_status_changed AFTER UPDATE OF is_active, account_status ON profiles
    FOR EACH ROW WHEN (OLD.is_active IS DISTINCT FROM NEW.is_active OR OLD.account_status IS DISTINCT FROM NEW.account_status)
    EXECUTE FUNCTION profiles_status_changed();

-- A role given or taken away is a security event too.
CREATE FUNCTION user_roles_changed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    row_before jsonb := CASE WHEN TG_OP = 'INSERT' THEN NULL ELSE jsonb_build_object(
        'role', (SELECT name FROM roles WHERE id = OLD.role_id), 'organization_id', OLD.organization_id) END;
    row_after jsonb := CASE WHEN TG_OP = 'DELETE' THEN NULL ELSE jsonb_build_object(
        'role', (SELECT name FROM roles WHERE id = NEW.role_id), 'organization_id', NEW.organization_id) END;
    account uuid := CASE WHEN TG_OP = 'DELETE' THEN OLD.user_id ELSE NEW.user_id END;
    assignment uuid := CASE WHEN TG_OP = 'DELETE' THEN OLD.id ELSE NEW.id END;
BEGIN
    PERFORM record_security_event(account, current_app_user_id(),
                                  CASE TG_OP WHEN 'INSERT' THEN 'CREATE' ELSE TG_OP END, 'user_role', assignment::text,
                                  row_before, row_after, NULL, NULL);
    RETURN NULL;
END $$;
CREATE TRIGGER user_roles_changed AFTER INSERT OR UPDATE OR DELETE ON user_roles
    FOR EACH ROW EXECUTE FUNCTION user_roles_changed();

-- Accounts and their roles hold organisation data. Inside an organisation's transaction only
-- that organisation's rows (and the acting user's own profile) are visible. Sign-in, token
-- checks and the session build act before any organisation is known and run without one.
ALTER TABLE profiles ENABLE ROW LEVEL SECURITY;
CREATE POLICY profiles_org ON profiles
    USING (current_org_id() IS NULL OR organization_id = current_org_id()
           OR active_organization_id = current_org_id() OR id = current_app_user_id())
    WITH CHECK (current_org_id() IS NULL OR organization_id = current_org_id()
                OR active_organization_id = current_org_id() OR id = current_app_user_id());
ALTER TABLE user_roles ENABLE ROW LEVEL SECURITY;
CREATE POLICY user_roles_org ON user_roles
    USING (current_org_id() IS NULL OR organization_id = current_org_id())
    WITH CHECK (current_org_id() IS NULL OR organization_id = current_org_id());

-- Every function that runs as its owner resolves names only in our schema.
ALTER FUNCTION patient_search_count(text, text, text, text) SET search_path = public, pg_temp;
ALTER FUNCTION patient_search_ids(text, text, boolean, text, text, integer, integer) SET search_path = public, pg_temp;

-- The audit view's search and filters, able to use the indexes. As with the patient search,
-- row-level security keeps ILIKE from reaching the trigram indexes, so these run as the owner,
-- always inside the calling transaction's organisation, and return only ids and the count.
CREATE INDEX audit_logs_org_module_created_idx ON audit_logs (organization_id, module, created_at DESC);

-- $1 module, $2 action, $3 LIKE pattern made by the service; NULL leaves a filter out.
CREATE FUNCTION audit_log_search_where(p_module text, p_action text, p_pattern text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT ' WHERE organization_id = current_org_id()'
        || CASE WHEN p_module IS NULL THEN '' ELSE ' AND module = $1' END
        || CASE WHEN p_action IS NULL THEN '' ELSE ' AND action = $2' END
        || CASE WHEN p_pattern IS NULL THEN '' ELSE ' AND (entity_id ILIKE $3 OR entity_type ILIKE $3)' END
$$;

CREATE FUNCTION audit_log_search_count(p_module text, p_action text, p_pattern text) RETURNS bigint
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    total bigint;
BEGIN
    IF current_org_id() IS NULL THEN
        RETURN 0;
    END IF;
    EXECUTE 'SELECT count(*) FROM audit_logs' || audit_log_search_where(p_module, p_action, p_pattern)
        INTO total USING p_module, p_action, p_pattern;
    RETURN total;
END $$;

-- Newest first. A rare search text is collected and sorted directly; a common one walks the
-- time index, as the patient search does.
CREATE FUNCTION audit_log_search_ids(p_module text, p_action text, p_pattern text, p_limit integer, p_offset integer)
RETURNS TABLE (id uuid)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    filter text := audit_log_search_where(p_module, p_action, p_pattern);
    matches bigint := 1000;
BEGIN
    IF current_org_id() IS NULL THEN
        RETURN;
    END IF;
    IF p_pattern IS NOT NULL THEN
        EXECUTE 'SELECT count(*) FROM (SELECT 1 FROM audit_logs' || filter || ' LIMIT 1000) s'
            INTO matches USING p_module, p_action, p_pattern;
    END IF;
    RETURN QUERY EXECUTE 'SELECT id FROM audit_logs' || filter
            || CASE WHEN matches < 1000 THEN ' ORDER BY created_at + interval ''0 seconds'' DESC, id DESC'
                    ELSE ' ORDER BY created_at DESC, id DESC' END
            || ' LIMIT $4 OFFSET $5'
        USING p_module, p_action, p_pattern, least(greatest(p_limit, 0), 500), greatest(p_offset, 0);
END $$;

REVOKE EXECUTE ON FUNCTION audit_log_search_count(text, text, text) FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION audit_log_search_ids(text, text, text, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION audit_log_search_count(text, text, text) TO vhms_app;
GRANT EXECUTE ON FUNCTION audit_log_search_ids(text, text, text, integer, integer) TO vhms_app;
