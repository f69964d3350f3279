-- Finding one patient among a million before the next key press, and a bounded total.
--
-- Trigram indexes answer a text the desk types in pieces, but they are slow for the texts it
-- types whole: codes, serials, phones and identity numbers share their prefixes, years and
-- dates, so their trigrams are common and each look-up reads long posting lists, once per
-- searched column. Six-character pieces of all the searched columns together are rare:
-- any text of six characters or more is found through one index of them, then checked
-- against the columns themselves. Shorter texts keep the trigram indexes.
--
-- The exact total of a broad text (every patient with "ra" in a field) cost seconds; it is
-- counted up to 1000, and beyond that returned as "at least 1000".

-- The searched columns as one lower-case text; the separator is never part of a search text.
-- A phone typed exactly as its normalised form is left out: the normalised copy carries it.
CREATE FUNCTION patient_search_text(p_serial text, p_code text, p_name text, p_phone text, p_nid text,
                                    p_normalized_phone text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT lower(concat_ws(E'\x1f', p_serial, p_code, p_name,
                           CASE WHEN p_phone IS DISTINCT FROM p_normalized_phone THEN p_phone END,
                           p_nid, p_normalized_phone))
$$;

-- Every six-character piece of a text, each once; none for a shorter text.
CREATE FUNCTION search_grams(p_text text) RETURNS text[]
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT coalesce(array_agg(DISTINCT substr(p_text, i, 6)), '{}')
    FROM generate_series(1, length(p_text) - 5) AS i
$$;

SET maintenance_work_mem = '256MB';
CREATE INDEX patients_search_grams ON patients USING gin (search_grams(patient_search_text(
    registration_serial, patient_code, full_name, phone, nid_or_birth_cert, normalized_phone)));
RESET maintenance_work_mem;

-- p_text: the cleaned search text; p_phone: its normalised phone form when that is all digits.
-- With p_by_grams the six-character pieces find the candidates and the columns are compared in
-- a form no index serves (lower(x) LIKE lower(p) is x ILIKE p), so the planner cannot mix the
-- trigram indexes in; without it the trigram indexes may serve the comparisons themselves.
CREATE FUNCTION patient_search_filter(p_text text, p_phone text, p_all_fields boolean, p_gender text,
                                      p_blood_group text, p_by_grams boolean) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT ' WHERE organization_id = current_org_id() AND NOT is_deleted'
        || CASE
               WHEN NOT p_by_grams THEN ''
               WHEN p_all_fields AND p_phone IS DISTINCT FROM p_text AND p_phone IS NOT NULL THEN
                   ' AND (' || grams || ' @> search_grams(lower($1)) OR ' || grams || ' @> search_grams($2))'
               ELSE ' AND ' || grams || ' @> search_grams(lower($1))'
           END
        || CASE
               WHEN p_text IS NULL THEN ''
               WHEN p_all_fields THEN
                   ' AND (' || format(compare, 'registration_serial') || ' OR ' || format(compare, 'patient_code')
                   || ' OR ' || format(compare, 'full_name') || ' OR ' || format(compare, 'phone')
                   || ' OR ' || format(compare, 'nid_or_birth_cert')
                   || CASE WHEN p_phone IS NULL THEN '' ELSE ' OR normalized_phone LIKE like_contains($2)' END || ')'
               ELSE ' AND (' || format(compare, 'full_name') || ' OR ' || format(compare, 'patient_code')
                   || ' OR ' || format(compare, 'phone') || ')'
           END
        || CASE WHEN p_gender IS NULL THEN '' ELSE ' AND gender = $3' END
        || CASE WHEN p_blood_group IS NULL THEN '' ELSE ' AND blood_group = $4' END
    FROM (SELECT 'search_grams(patient_search_text(registration_serial, patient_code, full_name, phone, '
                 || 'nid_or_birth_cert, normalized_phone))' AS grams,
                 CASE WHEN p_by_grams THEN 'lower(%s) LIKE lower(like_contains($1))'
                      ELSE '%s ILIKE like_contains($1)' END AS compare) g
$$;

-- Whether the six-character pieces can find every match of the text (and of its phone form).
CREATE FUNCTION patient_search_by_grams(p_text text, p_phone text, p_all_fields boolean) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT length(p_text) >= 6
           AND (NOT p_all_fields OR p_phone IS NULL OR p_phone = p_text OR length(p_phone) >= 6)
$$;

-- A LIKE pattern matching the text anywhere, its own wildcards taken literally.
CREATE FUNCTION like_contains(p_text text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT '%' || replace(replace(replace(p_text, '\', '\\'), '%', '\%'), '_', '\_') || '%'
$$;

-- One page of matches, newest first, with the total counted up to 1000 (or to the page's end,
-- if further): `total` and `capped` (more match than counted) ride on every row, and on a
-- single row without an id when the page is empty. Up to that many matches are sorted as found;
-- more are common enough to fill a page soon when the time index is read in order.
CREATE FUNCTION patient_search_page(p_text text, p_phone text, p_all_fields boolean, p_gender text,
                                    p_blood_group text, p_limit integer, p_offset integer)
RETURNS TABLE (id uuid, total bigint, capped boolean)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    by_grams boolean := coalesce(patient_search_by_grams(p_text, p_phone, p_all_fields), false);
    page_size integer := least(greatest(p_limit, 0), 200);
    skip integer := greatest(p_offset, 0);
    bound integer := greatest(1000, skip + page_size);
    hits uuid[];
    matches integer;
BEGIN
    IF current_org_id() IS NULL THEN
        RETURN;
    END IF;
    EXECUTE 'SELECT array_agg(id ORDER BY created_at DESC, id DESC) FROM (SELECT id, created_at FROM patients'
            || patient_search_filter(p_text, p_phone, p_all_fields, p_gender, p_blood_group, by_grams)
            || ' LIMIT $5) s'
        INTO hits USING p_text, p_phone, p_gender, p_blood_group, bound + 1;
    matches := coalesce(cardinality(hits), 0);
    IF matches <= bound THEN
        RETURN QUERY SELECT f.id, matches::bigint, false
                     FROM unnest(hits[skip + 1 : skip + page_size]) WITH ORDINALITY AS f(id, n) ORDER BY f.n;
    ELSE
        -- Common enough to fill the page soon: walk the time index, checking each row itself.
        RETURN QUERY EXECUTE 'SELECT id, $7::bigint, true FROM patients'
                || patient_search_filter(p_text, p_phone, p_all_fields, p_gender, p_blood_group, false)
                || ' ORDER BY created_at DESC, id DESC LIMIT $5 OFFSET $6'
            USING p_text, p_phone, p_gender, p_blood_group, page_size, skip, bound;
    END IF;
    IF NOT FOUND THEN
        RETURN QUERY SELECT NULL::uuid, least(matches, bound)::bigint, matches > bound;
    END IF;
END $$;

REVOKE EXECUTE ON FUNCTION patient_search_page(text, text, boolean, text, text, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION patient_search_page(text, text, boolean, text, text, integer, integer) TO vhms_app;

DROP FUNCTION patient_search_count(text, text, text, text);
DROP FUNCTION patient_search_ids(text, text, boolean, text, text, integer, integer);
DROP FUNCTION patient_search_where(text, text, boolean, text, text);
