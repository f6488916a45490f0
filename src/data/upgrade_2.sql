-- From schema version 1 to 2: the table of stored runs. The same statement as
-- in schema.sql; the schema test compares an upgraded file with a new one.
CREATE TABLE PROSES_JADUAL (
  TAHUN        TEXT NOT NULL CONSTRAINT kind_TAHUN CHECK (TAHUN GLOB '[0-9][0-9][0-9][0-9]'),
  SEMESTER     TEXT NOT NULL CONSTRAINT kind_SEMESTER CHECK (SEMESTER IN ('0', '1')),
  AWAL_KULIAH  TEXT NOT NULL CONSTRAINT kind_AWAL_KULIAH
               CHECK (AWAL_KULIAH GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(AWAL_KULIAH, '+0 days') IS AWAL_KULIAH),
  AKHIR_KULIAH TEXT NOT NULL CONSTRAINT kind_AKHIR_KULIAH
               CHECK (AKHIR_KULIAH GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(AKHIR_KULIAH, '+0 days') IS AKHIR_KULIAH),
  WAKTU_PROSES TEXT NOT NULL CONSTRAINT kind_WAKTU_PROSES
               CHECK (WAKTU_PROSES GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  PRIMARY KEY (TAHUN, SEMESTER)
);
PRAGMA user_version = 2;
