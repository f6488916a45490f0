-- From schema version 2 to 3: the class of an offer, rooms and the room of each
-- timetable row; pins and published versions. The same statements as in schema.sql; the schema test compares
-- an upgraded file with a new one.
ALTER TABLE DITAWAR_MK ADD COLUMN KELAS TEXT CONSTRAINT kind_KELAS CHECK (KELAS IS NULL OR KELAS GLOB '[A-Z]');
-- Rooms, the dates a room cannot be used, and the room of each timetable row
-- (same offer code, date and session as its JADUAL_MK row). Added in version 3.
CREATE TABLE RUANG (
  KODE_RUANG TEXT NOT NULL PRIMARY KEY
             CONSTRAINT kind_KODE_RUANG CHECK (KODE_RUANG <> '' AND KODE_RUANG NOT GLOB '*[^0-9A-Za-z]*')
             CONSTRAINT len_KODE_RUANG CHECK (length(KODE_RUANG) <= 10),
  NAMA_RUANG TEXT CONSTRAINT len_NAMA_RUANG CHECK (NAMA_RUANG IS NULL OR length(NAMA_RUANG) <= 50),
  KAPASITAS  INTEGER NOT NULL CONSTRAINT kind_KAPASITAS
             CHECK (typeof(KAPASITAS) = 'integer' AND KAPASITAS BETWEEN 1 AND 999)
);

CREATE TABLE RUANG_OFF (
  KODE_RUANG  TEXT NOT NULL
              CONSTRAINT kind_KODE_RUANG CHECK (KODE_RUANG <> '' AND KODE_RUANG NOT GLOB '*[^0-9A-Za-z]*'),
  TANGGAL_OFF TEXT NOT NULL CONSTRAINT kind_TANGGAL_OFF
              CHECK (TANGGAL_OFF GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(TANGGAL_OFF, '+0 days') IS TANGGAL_OFF)
);
CREATE INDEX RUANG_OFF_RUANG ON RUANG_OFF (KODE_RUANG);

CREATE TABLE JADUAL_RUANG (
  KODE_TAWAR TEXT NOT NULL
             CONSTRAINT kind_KODE_TAWAR CHECK (KODE_TAWAR <> '' AND KODE_TAWAR NOT GLOB '*[^0-9]*')
             CONSTRAINT len_KODE_TAWAR CHECK (length(KODE_TAWAR) <= 11),
  TANGGAL    TEXT NOT NULL CONSTRAINT kind_TANGGAL
             CHECK (TANGGAL GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND date(TANGGAL, '+0 days') IS TANGGAL),
  SESSION_KE TEXT NOT NULL CONSTRAINT kind_SESSION_KE CHECK (SESSION_KE <> '' AND SESSION_KE NOT GLOB '*[^0-9]*'),
  KODE_RUANG TEXT NOT NULL
             CONSTRAINT kind_KODE_RUANG CHECK (KODE_RUANG <> '' AND KODE_RUANG NOT GLOB '*[^0-9A-Za-z]*')
);
CREATE INDEX JADUAL_RUANG_TAWAR ON JADUAL_RUANG (KODE_TAWAR);
CREATE INDEX JADUAL_RUANG_TANGGAL ON JADUAL_RUANG (TANGGAL, SESSION_KE);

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
-- time, and a copy of the term's rows with their pins and rooms. Added in version 3.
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
  DIKUNCI      INTEGER NOT NULL DEFAULT 0 CONSTRAINT kind_DIKUNCI CHECK (DIKUNCI IN (0, 1)),
  KODE_RUANG   TEXT CONSTRAINT kind_KODE_RUANG
               CHECK (KODE_RUANG IS NULL OR (KODE_RUANG <> '' AND KODE_RUANG NOT GLOB '*[^0-9A-Za-z]*')),
  -- The offer's course and lecturer when it was published: its calendar is the
  -- lecturer's of then, even after the offer row changed or went.
  KODE_MK      TEXT CONSTRAINT kind_KODE_MK CHECK (KODE_MK IS NULL OR (KODE_MK <> '' AND KODE_MK NOT GLOB '*[^0-9]*')),
  KODE_DN      TEXT CONSTRAINT kind_KODE_DN CHECK (KODE_DN IS NULL OR (KODE_DN <> '' AND KODE_DN NOT GLOB '*[^0-9]*'))
);
CREATE INDEX VERSI_JADUAL_MK_VERSI ON VERSI_JADUAL_MK (TAHUN, SEMESTER, VERSI_KE);
PRAGMA user_version = 3;
