-- From schema version 2 to 3: pins and published versions. The same statements
-- as in schema.sql; the schema test compares an upgraded file with a new one.
-- Meetings changed by hand that must stay where they are: the offer code and the
-- meeting number of the meeting; its date and sessions are its JADUAL_MK rows.
-- Added in version 3.
CREATE TABLE JADUAL_KUNCI (
  KODE_TAWAR   TEXT NOT NULL
               CONSTRAINT kind_KODE_TAWAR CHECK (KODE_TAWAR <> '' AND KODE_TAWAR NOT GLOB '*[^0-9]*')
               CONSTRAINT len_KODE_TAWAR CHECK (length(KODE_TAWAR) <= 11),
  PERTEMUAN_KE INTEGER NOT NULL CONSTRAINT kind_PERTEMUAN_KE CHECK (typeof(PERTEMUAN_KE) = 'integer' AND PERTEMUAN_KE >= 1),
  PRIMARY KEY (KODE_TAWAR, PERTEMUAN_KE)
);

-- Published versions of a term's timetable: a number per term, a note and the
-- time, and a copy of the term's rows with their pins. Added in version 3.
CREATE TABLE VERSI_JADUAL (
  TAHUN        TEXT NOT NULL CONSTRAINT kind_TAHUN CHECK (TAHUN GLOB '[0-9][0-9][0-9][0-9]'),
  SEMESTER     TEXT NOT NULL CONSTRAINT kind_SEMESTER CHECK (SEMESTER IN ('0', '1')),
  VERSI_KE     INTEGER NOT NULL CONSTRAINT kind_VERSI_KE CHECK (typeof(VERSI_KE) = 'integer' AND VERSI_KE >= 1),
  CATATAN      TEXT NOT NULL CONSTRAINT len_CATATAN CHECK (length(CATATAN) <= 200),
  WAKTU_TERBIT TEXT NOT NULL CONSTRAINT kind_WAKTU_TERBIT
               CHECK (WAKTU_TERBIT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  PRIMARY KEY (TAHUN, SEMESTER, VERSI_KE)
);

CREATE TABLE VERSI_JADUAL_MK (
  TAHUN        TEXT NOT NULL CONSTRAINT kind_TAHUN CHECK (TAHUN GLOB '[0-9][0-9][0-9][0-9]'),
  SEMESTER     TEXT NOT NULL CONSTRAINT kind_SEMESTER CHECK (SEMESTER IN ('0', '1')),
  VERSI_KE     INTEGER NOT NULL CONSTRAINT kind_VERSI_KE CHECK (typeof(VERSI_KE) = 'integer' AND VERSI_KE >= 1),
  KODE_TAWAR   TEXT NOT NULL
               CONSTRAINT kind_KODE_TAWAR CHECK (KODE_TAWAR <> '' AND KODE_TAWAR NOT GLOB '*[^0-9]*')
               CONSTRAINT len_KODE_TAWAR CHECK (length(KODE_TAWAR) <= 11),
  TANGGAL      TEXT NOT NULL CONSTRAINT kind_TANGGAL
               CHECK (TANGGAL GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(TANGGAL, '+0 days') IS TANGGAL),
  SESSION_KE   TEXT NOT NULL CONSTRAINT kind_SESSION_KE CHECK (SESSION_KE <> '' AND SESSION_KE NOT GLOB '*[^0-9]*'),
  PERTEMUAN_KE INTEGER NOT NULL CONSTRAINT kind_PERTEMUAN_KE CHECK (typeof(PERTEMUAN_KE) = 'integer' AND PERTEMUAN_KE >= 1),
  DIKUNCI      INTEGER NOT NULL DEFAULT 0 CONSTRAINT kind_DIKUNCI CHECK (DIKUNCI IN (0, 1))
);
CREATE INDEX VERSI_JADUAL_MK_VERSI ON VERSI_JADUAL_MK (TAHUN, SEMESTER, VERSI_KE);
PRAGMA user_version = 3;
