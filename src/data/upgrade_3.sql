-- From schema version 2 to 3: a file's tables stay as they are (the server's date
-- check changed its form only).
PRAGMA user_version = 3;
