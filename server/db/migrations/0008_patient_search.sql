-- Patient search that can use the trigram indexes.
--
-- Under row-level security PostgreSQL evaluates the policy before any condition that is not
-- leakproof, and ILIKE is not: the service's own search would read every patient of every
-- organisation. These functions run as the table owner, always inside the organisation of
-- the calling transaction (vhms.org_id), and return only ids and counts; the service then
-- reads the rows themselves under the policies.

CREATE INDEX patients_nid_exact_idx ON patients (organization_id, nid_or_birth_cert) WHERE NOT is_deleted;

-- The WHERE clause for one combination of filters; $1 text pattern, $2 normalised-phone
-- pattern, $3 gender, $4 blood group. Patterns are LIKE patterns made by the service.
CREATE FUNCTION patient_search_where(p_pattern text, p_phone_pattern text, p_all_fields boolean, p_gender text,
                                     p_blood_group text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT ' WHERE organization_id = current_org_id() AND NOT is_deleted'
        || CASE
               WHEN p_pattern IS NULL THEN ''
               WHEN p_all_fields THEN
                   ' AND (registration_serial ILIKE $1 OR patient_code ILIKE $1 OR full_name ILIKE $1'
                   || ' OR phone ILIKE $1 OR nid_or_birth_cert ILIKE $1'
                   || CASE WHEN p_phone_pattern IS NULL THEN '' ELSE ' OR normalized_phone LIKE $2' END || ')'
               ELSE ' AND (full_name ILIKE $1 OR patient_code ILIKE $1 OR phone ILIKE $1)'
           END
        || CASE WHEN p_gender IS NULL THEN '' ELSE ' AND gender = $3' END
        || CASE WHEN p_blood_group IS NULL THEN '' ELSE ' AND blood_group = $4' END
$$;

CREATE FUNCTION patient_search_count(p_pattern text, p_phone_pattern text, p_gender text, p_blood_group text)
RETURNS bigint
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public AS $$
DECLARE
    total bigint;
BEGIN
    IF current_org_id() IS NULL THEN
        RETURN 0;
    END IF;
    EXECUTE 'SELECT count(*) FROM patients'
            || patient_search_where(p_pattern, p_phone_pattern, true, p_gender, p_blood_group)
        INTO total USING p_pattern, p_phone_pattern, p_gender, p_blood_group;
    RETURN total;
END $$;

-- Newest first; p_all_fields false matches name, code and phone only (the directory list).
CREATE FUNCTION patient_search_ids(p_pattern text, p_phone_pattern text, p_all_fields boolean, p_gender text,
                                   p_blood_group text, p_limit integer, p_offset integer)
RETURNS TABLE (id uuid)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public AS $$
BEGIN
    IF current_org_id() IS NULL THEN
        RETURN;
    END IF;
    RETURN QUERY EXECUTE 'SELECT id FROM patients'
            || patient_search_where(p_pattern, p_phone_pattern, p_all_fields, p_gender, p_blood_group)
            || ' ORDER BY created_at DESC, id DESC LIMIT $5 OFFSET $6'
        USING p_pattern, p_phone_pattern, p_gender, p_blood_group, least(greatest(p_limit, 0), 200),
              greatest(p_offset, 0);
END $$;

REVOKE EXECUTE ON FUNCTION patient_search_count(text, text, text, text) FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION patient_search_ids(text, text, boolean, text, text, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION patient_search_count(text, text, text, text) TO vhms_app;
GRANT EXECUTE ON FUNCTION patient_search_ids(text, text, boolean, text, text, integer, integer) TO vhms_app;
