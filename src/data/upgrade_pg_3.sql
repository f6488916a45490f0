-- From schema version 2 to 3 on a server: the date check's function as in
-- schema_pg.sql (the same answers, taken in line by every check that uses it).
CREATE OR REPLACE FUNCTION rostela_iso_date(t text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN t !~ '^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$' OR substr(t, 1, 4) = '0000' THEN false WHEN substr(t, 9, 2) <= '28' THEN true ELSE substr(t, 9, 2)::integer <= extract(day FROM make_date(substr(t, 1, 4)::integer, substr(t, 6, 2)::integer, 1) + interval '1 month' - interval '1 day') END $$;
CREATE OR REPLACE FUNCTION rostela_schema_version() RETURNS integer LANGUAGE sql STABLE AS $$ SELECT 3 $$;
