-- Schema of the Quv 2013 database (SQLite 3).
--
-- Conventions:
--   * autonumber keys are INTEGER PRIMARY KEY AUTOINCREMENT: a deleted key is never reused;
--   * text compares without regard to case (COLLATE NOCASE); lengths are CHECK constraints;
--   * declared type CURRENCY: a quantity held as an INTEGER count of ten-thousandths;
--   * declared type DATE: TEXT 'YYYY-MM-DD'; DATETIME: TEXT 'YYYY-MM-DD HH:MM:SS';
--   * declared type YESNO: -1 (yes) or 0 (no), never null, so that ORDER BY puts yes first;
--   * units of quantities: 1 Kg, 2 t;
--   * every parent-child relation deletes its children with the parent.
-- The recordset layer reads CURRENCY, DATE, DATETIME and YESNO columns by these names.

PRAGMA foreign_keys = ON;

-- The program's registered user: at most one row. The tax code is the row's key.
CREATE TABLE Setup (
  codFisc   TEXT    NOT NULL PRIMARY KEY COLLATE NOCASE CHECK (length(codFisc) <= 16),
  ragSoc    TEXT    COLLATE NOCASE CHECK (length(ragSoc) <= 60),
  prvIstat  INTEGER,
  comIstat  INTEGER,
  via       TEXT    COLLATE NOCASE CHECK (length(via) <= 30),
  civico    TEXT    COLLATE NOCASE CHECK (length(civico) <= 6),
  cap       TEXT    COLLATE NOCASE CHECK (length(cap) <= 5),
  prefTel   TEXT    COLLATE NOCASE CHECK (length(prefTel) <= 5),
  telefono  TEXT    COLLATE NOCASE CHECK (length(telefono) <= 10),
  email     TEXT    COLLATE NOCASE CHECK (length(email) <= 60)
);

-- Version and type of the database: one row.
-- CnfDbVer is read as text, CnfType as an integer.
CREATE TABLE Config (
  CnfDbVer  TEXT    COLLATE NOCASE,
  CnfType   INTEGER
);

-- Firm registry. The column order is part of the format: the previous year's
-- registry is copied into it column by column.
CREATE TABLE Ditte (
  codFisc   TEXT    NOT NULL PRIMARY KEY COLLATE NOCASE CHECK (length(codFisc) <= 16),
  ragSoc    TEXT    COLLATE NOCASE CHECK (length(ragSoc) <= 60),
  prvIstat  INTEGER,
  comIstat  INTEGER,
  via       TEXT    COLLATE NOCASE CHECK (length(via) <= 30),
  civico    TEXT    COLLATE NOCASE CHECK (length(civico) <= 6),
  cap       TEXT    COLLATE NOCASE CHECK (length(cap) <= 5),
  prefTel   TEXT    COLLATE NOCASE CHECK (length(prefTel) <= 5),
  telefono  TEXT    COLLATE NOCASE CHECK (length(telefono) <= 10)
);

-- Declarations: registry section SA1 with the SA-AUT fields, one row per local unit and year.
-- emasNumb is a whole number of up to 9 digits, as the SA-AUT card enters it.
CREATE TABLE SezAnag (
  saID        INTEGER PRIMARY KEY AUTOINCREMENT,
  codFisc     TEXT    COLLATE NOCASE CHECK (length(codFisc) <= 16),
  saAnno      INTEGER,
  ragSoc      TEXT    COLLATE NOCASE CHECK (length(ragSoc) <= 60),
  REA         INTEGER,
  prvIstat    INTEGER,
  comIstat    INTEGER,
  via         TEXT    COLLATE NOCASE CHECK (length(via) <= 30),
  civico      TEXT    COLLATE NOCASE CHECK (length(civico) <= 6),
  cap         TEXT    COLLATE NOCASE CHECK (length(cap) <= 5),
  prefTel     TEXT    COLLATE NOCASE CHECK (length(prefTel) <= 5),
  telefono    TEXT    COLLATE NOCASE CHECK (length(telefono) <= 10),
  attIstat    TEXT    COLLATE NOCASE CHECK (length(attIstat) <= 6),
  Addetti     INTEGER,
  Mesi        INTEGER,
  slPrvIstat  INTEGER,
  slComIstat  INTEGER,
  slVia       TEXT    COLLATE NOCASE CHECK (length(slVia) <= 30),
  slCivico    TEXT    COLLATE NOCASE CHECK (length(slCivico) <= 6),
  slCap       TEXT    COLLATE NOCASE CHECK (length(slCap) <= 5),
  slPrefTel   TEXT    COLLATE NOCASE CHECK (length(slPrefTel) <= 5),
  slTelefono  TEXT    COLLATE NOCASE CHECK (length(slTelefono) <= 10),
  saCognome   TEXT    COLLATE NOCASE CHECK (length(saCognome) <= 25),
  saNome      TEXT    COLLATE NOCASE CHECK (length(saNome) <= 25),
  saDataComp  DATE,
  saDataPrec  DATE,
  saAnnulla   YESNO   NOT NULL DEFAULT 0 CHECK (saAnnulla IN (-1, 0)),
  ExpID       INTEGER NOT NULL DEFAULT 0,
  saExp       YESNO   NOT NULL DEFAULT 0 CHECK (saExp IN (-1, 0)),
  vfuAut208   DATE,
  vfuAut216   DATE,
  raeeAut208  DATE,
  raeeAut216  DATE,
  emasData    DATE,
  emasNumb    INTEGER,
  iso14000    DATE
);
CREATE INDEX SezAnag_codFisc ON SezAnag (codFisc);
-- The declarations marked for export, in the export's order: the marking's clearing, the
-- export's selection and its stamp read only these. A database without it works alike.
CREATE INDEX SezAnag_saExp ON SezAnag (codFisc) WHERE saExp <> 0;

-- RIF cards: one waste code of a declaration with eight quantities.
CREATE TABLE SezRif (
  rifID     INTEGER PRIMARY KEY AUTOINCREMENT,
  saID      INTEGER NOT NULL REFERENCES SezAnag (saID) ON DELETE CASCADE,
  rifCod    TEXT    COLLATE NOCASE CHECK (length(rifCod) <= 6),
  qtaProd   CURRENCY,
  umiProd   INTEGER,
  qtaTerzi  CURRENCY,
  umiTerzi  INTEGER,
  qtaFuori  CURRENCY,
  umiFuori  INTEGER,
  qtaTras   CURRENCY,
  umiTras   INTEGER,
  qtaCons   CURRENCY,
  umiCons   INTEGER,
  qtaGiac   CURRENCY,
  umiGiac   INTEGER,
  qtaRec    CURRENCY,
  umiRec    INTEGER,
  qtaSmalt  CURRENCY,
  umiSmalt  INTEGER
);
CREATE INDEX SezRif_saID ON SezRif (saID);

-- Modules RT (1), DR (2), TE (3), MG (4), RE (5) of the RIF cards.
-- Privati is an integer, not a Yes/No field: -1/0 (private persons) for RT, the
-- activity code 1 to 3 for RE.
CREATE TABLE ModRif (
  mrID      INTEGER PRIMARY KEY AUTOINCREMENT,
  rifID     INTEGER NOT NULL REFERENCES SezRif (rifID) ON DELETE CASCADE,
  tipoMod   INTEGER,
  Privati   INTEGER,
  codFisc   TEXT    COLLATE NOCASE CHECK (length(codFisc) <= 16),
  ragSoc    TEXT    COLLATE NOCASE CHECK (length(ragSoc) <= 60),
  prvIstat  INTEGER,
  comIstat  INTEGER,
  via       TEXT    COLLATE NOCASE CHECK (length(via) <= 30),
  civico    TEXT    COLLATE NOCASE CHECK (length(civico) <= 6),
  cap       TEXT    COLLATE NOCASE CHECK (length(cap) <= 5),
  nazID     INTEGER,
  regCE     TEXT    COLLATE NOCASE CHECK (length(regCE) <= 6),
  qtaMod    CURRENCY,
  umiMod    INTEGER,
  qtaSmalt  CURRENCY,
  umiSmalt  INTEGER,
  qtaDep    CURRENCY,
  umiDep    INTEGER,
  qta191    CURRENCY,
  umi191    INTEGER,
  discDep   INTEGER,
  disc191   INTEGER
);
CREATE INDEX ModRif_rifID ON ModRif (rifID);

-- Operation rows of the MG modules of the RIF cards; Codice is a Codici.codAlfa.
CREATE TABLE RecRif (
  rrID       INTEGER PRIMARY KEY AUTOINCREMENT,
  mrID       INTEGER NOT NULL REFERENCES ModRif (mrID) ON DELETE CASCADE,
  Posizione  INTEGER,
  Codice     TEXT    COLLATE NOCASE,
  qta        CURRENCY,
  Umi        INTEGER
);
CREATE INDEX RecRif_mrID ON RecRif (mrID);

-- INT cards: intermediated waste of a declaration.
CREATE TABLE SezInt (
  intID   INTEGER PRIMARY KEY AUTOINCREMENT,
  saID    INTEGER NOT NULL REFERENCES SezAnag (saID) ON DELETE CASCADE,
  rifCod  TEXT    COLLATE NOCASE CHECK (length(rifCod) <= 6),
  intQta  CURRENCY,
  intUmi  INTEGER
);
CREATE INDEX SezInt_saID ON SezInt (saID);

-- Modules UO (1) and UD (2) of the INT cards.
CREATE TABLE ModInt (
  miID      INTEGER PRIMARY KEY AUTOINCREMENT,
  intID     INTEGER NOT NULL REFERENCES SezInt (intID) ON DELETE CASCADE,
  tipoMod   INTEGER,
  codFisc   TEXT    COLLATE NOCASE CHECK (length(codFisc) <= 16),
  ragSoc    TEXT    COLLATE NOCASE CHECK (length(ragSoc) <= 60),
  prvIstat  INTEGER,
  comIstat  INTEGER,
  via       TEXT    COLLATE NOCASE CHECK (length(via) <= 30),
  civico    TEXT    COLLATE NOCASE CHECK (length(civico) <= 6),
  cap       TEXT    COLLATE NOCASE CHECK (length(cap) <= 5),
  nazID     INTEGER,
  qtaMod    CURRENCY,
  umiMod    INTEGER
);
CREATE INDEX ModInt_intID ON ModInt (intID);

-- Vehicle cards: vfuTipo 1 AUT, 2 ROT, 3 FRA.
CREATE TABLE SezVfu (
  vfuID       INTEGER PRIMARY KEY AUTOINCREMENT,
  saID        INTEGER NOT NULL REFERENCES SezAnag (saID) ON DELETE CASCADE,
  vfuTipo     INTEGER,
  qtaTerzi    CURRENCY,
  umiTerzi    INTEGER,
  qtaProprio  CURRENCY,
  umiProprio  INTEGER,
  qtaSmalt    CURRENCY,
  umiSmalt    INTEGER,
  qtaRecMat   CURRENCY,
  umiRecMat   INTEGER,
  qtaRecEner  CURRENCY,
  umiRecEner  INTEGER,
  qtaGiac     CURRENCY,
  umiGiac     INTEGER,
  qta104      CURRENCY,
  umi104      INTEGER,
  qtaPre80    CURRENCY,
  umiPre80    INTEGER,
  qtaPost80   CURRENCY,
  umiPost80   INTEGER
);
CREATE INDEX SezVfu_saID ON SezVfu (saID);

-- Waste rows of the vehicle cards: Posizione 1 received, 2 produced.
CREATE TABLE RecVfu (
  rvID       INTEGER PRIMARY KEY AUTOINCREMENT,
  vfuID      INTEGER NOT NULL REFERENCES SezVfu (vfuID) ON DELETE CASCADE,
  Posizione  INTEGER,
  rifCod     TEXT    COLLATE NOCASE CHECK (length(rifCod) <= 6),
  qta        CURRENCY,
  Umi        INTEGER
);
CREATE INDEX RecVfu_vfuID ON RecVfu (vfuID);

-- Modules RT (1), DR (2), TE (3), MG (4) of the vehicle cards.
CREATE TABLE ModVfu (
  mvID      INTEGER PRIMARY KEY AUTOINCREMENT,
  vfuID     INTEGER NOT NULL REFERENCES SezVfu (vfuID) ON DELETE CASCADE,
  tipoMod   INTEGER,
  rifCod    TEXT    COLLATE NOCASE CHECK (length(rifCod) <= 6),
  Privati   YESNO   NOT NULL DEFAULT 0 CHECK (Privati IN (-1, 0)),
  codFisc   TEXT    COLLATE NOCASE CHECK (length(codFisc) <= 16),
  ragSoc    TEXT    COLLATE NOCASE CHECK (length(ragSoc) <= 60),
  prvIstat  INTEGER,
  comIstat  INTEGER,
  via       TEXT    COLLATE NOCASE CHECK (length(via) <= 30),
  civico    TEXT    COLLATE NOCASE CHECK (length(civico) <= 6),
  cap       TEXT    COLLATE NOCASE CHECK (length(cap) <= 5),
  nazID     INTEGER,
  regCE     TEXT    COLLATE NOCASE CHECK (length(regCE) <= 6),
  qtaMod    CURRENCY,
  umiMod    INTEGER,
  qtaDep    CURRENCY,
  umiDep    INTEGER,
  discDep   INTEGER,
  qta191    CURRENCY,
  umi191    INTEGER,
  disc191   INTEGER
);
CREATE INDEX ModVfu_vfuID ON ModVfu (vfuID);

-- Operation rows of the MG and DR modules of the vehicle cards.
CREATE TABLE RecModVfu (
  rmvID      INTEGER PRIMARY KEY AUTOINCREMENT,
  mvID       INTEGER NOT NULL REFERENCES ModVfu (mvID) ON DELETE CASCADE,
  Posizione  INTEGER,
  Codice     TEXT    COLLATE NOCASE,
  qta        CURRENCY,
  Umi        INTEGER
);
CREATE INDEX RecModVfu_mvID ON RecModVfu (mvID);

-- WEEE cards: srTipo 1 TRA, 2 CR; srRAEE the category 1 to 10.
CREATE TABLE SezRaee (
  srID     INTEGER PRIMARY KEY AUTOINCREMENT,
  saID     INTEGER NOT NULL REFERENCES SezAnag (saID) ON DELETE CASCADE,
  srTipo   INTEGER,
  srRAEE   INTEGER,
  srStima  YESNO   NOT NULL DEFAULT 0 CHECK (srStima IN (-1, 0)),
  srUL     YESNO   NOT NULL DEFAULT 0 CHECK (srUL IN (-1, 0)),
  srQta    CURRENCY,
  srumi    INTEGER,
  qtaGiac  CURRENCY,
  umiGiac  INTEGER
);
CREATE INDEX SezRaee_saID ON SezRaee (saID);

-- Waste rows of the WEEE cards: Posizione 1 households, 2 professional, 3 produced.
CREATE TABLE RecRaee (
  rsrID      INTEGER PRIMARY KEY AUTOINCREMENT,
  srID       INTEGER NOT NULL REFERENCES SezRaee (srID) ON DELETE CASCADE,
  Posizione  INTEGER,
  rifCod     TEXT    COLLATE NOCASE CHECK (length(rifCod) <= 6),
  qta        CURRENCY,
  Umi        INTEGER
);
CREATE INDEX RecRaee_srID ON RecRaee (srID);

-- Modules RT (1), DR (2), TE (3), MG (4) of the WEEE cards: the columns of ModVfu.
CREATE TABLE ModRaee (
  msrID     INTEGER PRIMARY KEY AUTOINCREMENT,
  srID      INTEGER NOT NULL REFERENCES SezRaee (srID) ON DELETE CASCADE,
  tipoMod   INTEGER,
  rifCod    TEXT    COLLATE NOCASE CHECK (length(rifCod) <= 6),
  Privati   YESNO   NOT NULL DEFAULT 0 CHECK (Privati IN (-1, 0)),
  codFisc   TEXT    COLLATE NOCASE CHECK (length(codFisc) <= 16),
  ragSoc    TEXT    COLLATE NOCASE CHECK (length(ragSoc) <= 60),
  prvIstat  INTEGER,
  comIstat  INTEGER,
  via       TEXT    COLLATE NOCASE CHECK (length(via) <= 30),
  civico    TEXT    COLLATE NOCASE CHECK (length(civico) <= 6),
  cap       TEXT    COLLATE NOCASE CHECK (length(cap) <= 5),
  nazID     INTEGER,
  regCE     TEXT    COLLATE NOCASE CHECK (length(regCE) <= 6),
  qtaMod    CURRENCY,
  umiMod    INTEGER,
  qtaDep    CURRENCY,
  umiDep    INTEGER,
  discDep   INTEGER,
  qta191    CURRENCY,
  umi191    INTEGER,
  disc191   INTEGER
);
CREATE INDEX ModRaee_srID ON ModRaee (srID);

-- Operation rows of the MG and DR modules of the WEEE cards.
CREATE TABLE RecModRaee (
  rmrID      INTEGER PRIMARY KEY AUTOINCREMENT,
  msrID      INTEGER NOT NULL REFERENCES ModRaee (msrID) ON DELETE CASCADE,
  Posizione  INTEGER,
  Codice     TEXT    COLLATE NOCASE,
  qta        CURRENCY,
  Umi        INTEGER
);
CREATE INDEX RecModRaee_msrID ON RecModRaee (msrID);

-- Log of the exports. SezAnag.ExpID names the export that last wrote a declaration;
-- deleting a row here leaves it as it is, so there is no relation.
CREATE TABLE expTab (
  expID    INTEGER PRIMARY KEY AUTOINCREMENT,
  expData  DATETIME,
  expSaID  INTEGER,
  expProv  INTEGER,
  expDic   INTEGER
);

-- Reference tables, filled from data/reference/ and never written by the program.

-- ATECO 2007 activity codes, six digits without points.
CREATE TABLE Attivita (
  attCod   TEXT NOT NULL PRIMARY KEY COLLATE NOCASE CHECK (length(attCod) <= 6),
  attDesc  TEXT COLLATE NOCASE
);

-- Codes of regulation (CE) 1013/2006.
CREATE TABLE CodRegCE (
  crcCod   TEXT NOT NULL PRIMARY KEY COLLATE NOCASE CHECK (length(crcCod) <= 6),
  crcDesc  TEXT COLLATE NOCASE
);

-- Code lists selected by codType; codNumb orders a list and places its rows.
-- codAlfa holds an operation code or a six-digit waste code (null on heading rows).
CREATE TABLE Codici (
  codType  INTEGER NOT NULL,
  codNumb  INTEGER NOT NULL,
  codAlfa  TEXT    COLLATE NOCASE,
  codDesc  TEXT    COLLATE NOCASE,
  PRIMARY KEY (codType, codNumb)
);

-- Municipality code changes: old pair to new pair.
CREATE TABLE ComConv (
  prvOld  INTEGER NOT NULL,
  comOld  INTEGER NOT NULL,
  prvNew  INTEGER,
  comNew  INTEGER,
  PRIMARY KEY (prvOld, comOld)
);

-- Municipalities; comCCIAA is the chamber code (a Province.prvIstat).
CREATE TABLE Comuni (
  prvIstat  INTEGER NOT NULL,
  comIstat  INTEGER NOT NULL,
  comDesc   TEXT    COLLATE NOCASE,
  comCap    TEXT    COLLATE NOCASE CHECK (length(comCap) <= 5),
  comCCIAA  INTEGER,
  PRIMARY KEY (prvIstat, comIstat)
);
CREATE INDEX Comuni_comDesc ON Comuni (comDesc);

-- Provinces; prvCCIAA is the prvIstat of the province whose chamber of commerce is competent.
CREATE TABLE Province (
  prvIstat  INTEGER PRIMARY KEY,
  prvDesc   TEXT    COLLATE NOCASE,
  prvSigla  TEXT    COLLATE NOCASE CHECK (length(prvSigla) <= 2),
  prvCCIAA  INTEGER
);

-- Foreign countries; Italy (0) has no row. The name is written in 20 characters.
CREATE TABLE Nazioni (
  nazID    INTEGER PRIMARY KEY,
  nazDesc  TEXT    COLLATE NOCASE CHECK (length(nazDesc) <= 20)
);

-- List of waste: chapter rows "xx0000", sub-chapter rows "xxyy00", entries;
-- rifClass "P" marks hazardous waste.
CREATE TABLE Rifiuti (
  rifCod    TEXT NOT NULL PRIMARY KEY COLLATE NOCASE CHECK (length(rifCod) <= 6),
  rifDesc   TEXT COLLATE NOCASE,
  rifClass  TEXT COLLATE NOCASE
);
