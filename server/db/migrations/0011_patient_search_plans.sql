-- Newest-first search pages that stay fast for rare and common texts alike.
--
-- Walking the created_at index until a page is full is right for a text thousands of patients
-- share and ruinous for a phone number one patient has (the whole index is read), and the
-- trigram estimates cannot tell the two apart. A bounded probe can: up to 1000 matches are
-- collected and sorted directly, anything commoner walks the index.
CREATE OR REPLACE FUNCTION patient_search_ids(p_pattern text, p_phone_pattern text, p_all_fields boolean, p_gender text,
                                              p_blood_group text, p_limit integer, p_offset integer)
RETURNS TABLE (id uuid)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public AS $$
DECLARE
    filter text := patient_search_where(p_pattern, p_phone_pattern, p_all_fields, p_gender, p_blood_group);
    matches bigint := 1000;
BEGIN
    IF current_org_id() IS NULL THEN
        RETURN;
    END IF;
    IF p_pattern IS NOT NULL THEN
        EXECUTE 'SELECT count(*) FROM (SELECT 1 FROM patients' || filter || ' LIMIT 1000) s'
            INTO matches USING p_pattern, p_phone_pattern, p_gender, p_blood_group;
    END IF;
    -- The added zero interval keeps the planner off the created_at index for the few matches.
    RETURN QUERY EXECUTE 'SELECT id FROM patients' || filter
            || CASE WHEN matches < 1000 THEN ' ORDER BY created_at + interval ''0 seconds'' DESC, id DESC'
                    ELSE ' ORDER BY created_at DESC, id DESC' END
            || ' LIMIT $5 OFFSET $6'
        USING p_pattern, p_phone_pattern, p_gender, p_blood_group, least(greatest(p_limit, 0), 200),
              greatest(p_offset, 0);
END $$;
