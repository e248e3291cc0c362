#!/usr/bin/env python3
"""Builds the reference-table CSVs of data/reference/ from the public source files.

Usage: build_tables.py SOURCE_DIR [OUTPUT_DIR]

SOURCE_DIR holds the source files named in data/reference/README.md; OUTPUT_DIR defaults to
data/reference/. The hand-typed inputs are read from this folder. Tables typed wholly by hand
(CodRegCE, Config) are not generated: their CSVs are edited directly.
"""
import csv
import json
import sys
import unicodedata
from pathlib import Path

HERE = Path(__file__).resolve().parent
DAY = "2012-12-31"

# Chambers of commerce of the provinces without one of their own.
PROVINCE_CCIAA = {104: 90, 105: 91, 106: 92, 107: 92, 110: 72}
# Municipalities whose chamber differs from their province's.
COMUNE_CCIAA = {(104, 9): 91, (104, 23): 91, (110, 5): 71, (110, 7): 71, (110, 10): 71}
# Province names for the four provinces the draft leaves blank, and the two bilingual ones.
PROVINCE_NAMES = {104: "OLBIA-TEMPIO", 105: "OGLIASTRA", 106: "MEDIO CAMPIDANO",
                  107: "CARBONIA-IGLESIAS", 7: "AOSTA", 21: "BOLZANO"}
# Country names longer than 20 characters, or ambiguous, shortened by hand (by cadastral code).
NAZIONI_NAMES = {
    "Z106": "CITTA' DEL VATICANO", "Z308": "REP. CENTRAFRICANA", "Z312": "REP. DEM. DEL CONGO",
    "Z403": "ST PIERRE E MIQUELON", "Z404": "STATI UNITI", "Z505": "REP. DOMINICANA",
    "Z525": "ISOLE VERGINI BRIT.", "Z528": "ST VINCENT E GRENAD.", "Z609": "ISOLE FALKLAND",
    "Z703": "ISOLE COOK", "Z735": "MICRONESIA",
}
# Section A of ATECO 2007 as first published (2008): the 2021 update split 01.13.20 and
# 01.19.20 by growing medium.
ATECO_2008 = {
    "011320": ("011321", "011329",
               "Coltivazione di ortaggi (inclusi i meloni) in foglia, a fusto, a frutto, in radici, bulbi e "
               "tuberi in colture protette (escluse barbabietola da zucchero e patate)"),
    "011920": ("011921", "011929", "Coltivazione di fiori in colture protette"),
}
# Entries of the 2015 List of Waste that did not exist in 2012.
LOW_ADDED_2014 = {"010310", "160307", "190308"}


def upper_ascii(text):
    """Capitals without accents: an accented final vowel becomes the vowel and an apostrophe."""
    out = []
    for ch in text.upper():
        base = unicodedata.normalize("NFD", ch)
        letter = base[0]
        if ch in "ÆæÅ":
            out.append({"Æ": "AE", "æ": "AE"}.get(ch, "A"))
        elif ch in "ØØ":
            out.append("O")
        elif len(base) > 1 and letter.isalpha():
            out.append(letter + ("'" if letter in "AEIOU" and base[1] in "\u0300\u0301" else ""))
        else:
            out.append(ch)
    return "".join(out).replace("''", "'")


def read_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        return list(csv.DictReader(f))


def write_csv(path, header, rows):
    lost = [r for r in rows if any("\ufffd" in str(v) for v in r)]
    assert not lost, (path.name, lost[:5])
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        for r in rows:
            w.writerow(["" if v is None else v for v in r])


def province(src):
    names = {int(r["prvIstat"]): r["prvDesc_draft"] for r in read_csv(src / "province_names_2012_draft.csv")}
    rows = []
    for r in read_csv(src / "province_2012-12-31.csv"):
        code = int(r["prvIstat"])
        name = PROVINCE_NAMES.get(code) or upper_ascii(names[code])
        rows.append((code, name, r["prvSigla"], PROVINCE_CCIAA.get(code, code)))
    assert len(rows) == 110
    return rows


def comuni(src, prov):
    cciaa = {p[0]: p[3] for p in prov}
    translit = {}
    for r in read_csv(src / "ANPR_archivio_comuni.csv"):
        if r["DATAISTITUZIONE"] <= DAY <= r["DATACESSAZIONE"]:
            translit[r["CODISTAT"]] = r["DENOMTRASLITTERATA"]
    merged = {(int(r["prvIstat"]), int(r["comIstat"])): r for r in read_csv(HERE / "comuni_merged_cap.csv")}
    rows = []
    for r in read_csv(src / "comuni_2012-12-31.csv"):
        p, c = int(r["prvIstat"]), int(r["comIstat"])
        name = translit[f"{p:03d}{c:03d}"]
        cap = r["comCap_guess"]
        if not cap:
            m = merged[(p, c)]
            assert m["comDesc"] == name, (m, name)
            cap = m["comCap"]
        assert len(cap) == 5 and cap.isdigit(), (p, c, cap)
        rows.append((p, c, name, cap, COMUNE_CCIAA.get((p, c), cciaa[p])))
    assert len(rows) == 8092 and len(merged) == sum(1 for r in read_csv(src / "comuni_2012-12-31.csv") if not r["comCap_guess"])
    return rows


def nazioni(src):
    rows = []
    for r in read_csv(src / "countries_2012.csv"):
        code = r["belfioreCode"]
        name = NAZIONI_NAMES.get(code) or upper_ascii(r["name_anpr"])
        rows.append((int(code[1:]), name))
    names = [n for _, n in rows]
    assert len(set(names)) == len(names) and all(len(n) <= 20 and n.isascii() for n in names)
    assert len({i for i, _ in rows}) == len(rows) and "ITALIA" not in names
    return sorted(rows)


def attivita(src):
    with open(src / "ateco2007_upd2021_decode.json", encoding="utf-8") as f:
        data = json.load(f)
    codes = {e["0"].replace(".", ""): e["1"].strip() for e in data}
    assert len(codes) == len(data)
    for code, (*split, text) in ATECO_2008.items():
        assert code not in codes and all(s in codes for s in split), code
        for s in split:
            del codes[s]
        codes[code] = text
    assert all(len(c) == 6 and c.isdigit() for c in codes) and len(codes) == 1224
    return sorted(codes.items())


def comconv(src, com):
    by_name = {}
    for p, c, name, _, _ in com:
        by_name.setdefault(name, []).append((p, c))
    successors = {r["comDesc"]: r["mergedInto"] for r in read_csv(HERE / "comconv_merged.csv")}
    rows = []
    for r in read_csv(src / "comconv_candidates_2008_2012.csv"):
        old = (int(r["prvOld"]), int(r["comOld"]))
        if r["prvNew"]:
            new = (int(r["prvNew"]), int(r["comNew"]))
        else:
            (new,) = by_name[successors[r["name"]]]
        rows.append(old + new)
    return sorted(rows)


def rifiuti(src):
    english = []
    for r in read_csv(src / "list_of_waste_en_2015.csv"):
        code = r["ewc-code"].replace(" ", "")
        hazardous = code.endswith("*")
        code = code.rstrip("*").ljust(6, "0")
        if code not in LOW_ADDED_2014:
            english.append((code, hazardous))
    italian = {r["rifCod"]: r["rifDesc"] for r in read_csv(HERE / "rifiuti_it.csv")}
    missing = [c for c, _ in english if c not in italian]
    extra = set(italian) - {c for c, _ in english}
    assert not missing and not extra, (missing[:10], sorted(extra)[:10])
    return [(c, italian[c], "P" if h else None) for c, h in sorted(english)]


def codici(rif):
    desc = {c: d for c, d, _ in rif}
    rows = []
    for r in read_csv(HERE / "codici_source.csv"):
        t, n, code, text = int(r["codType"]), int(r["codNumb"]), r["codAlfa"] or None, r["codDesc"] or None
        if t in (4, 5, 6, 21, 22) and code and code != '"':
            assert code in desc, code
            text = text or desc[code]
        rows.append((t, n, code, text))
    assert len({(t, n) for t, n, _, _ in rows}) == len(rows)
    return rows


def main():
    src = Path(sys.argv[1])
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else HERE.parent
    prov = province(src)
    write_csv(out / "Province.csv", ["prvIstat", "prvDesc", "prvSigla", "prvCCIAA"], prov)
    com = comuni(src, prov)
    write_csv(out / "Comuni.csv", ["prvIstat", "comIstat", "comDesc", "comCap", "comCCIAA"], com)
    write_csv(out / "Nazioni.csv", ["nazID", "nazDesc"], nazioni(src))
    write_csv(out / "Attivita.csv", ["attCod", "attDesc"], attivita(src))
    write_csv(out / "ComConv.csv", ["prvOld", "comOld", "prvNew", "comNew"], comconv(src, com))
    rif = rifiuti(src)
    write_csv(out / "Rifiuti.csv", ["rifCod", "rifDesc", "rifClass"], rif)
    write_csv(out / "Codici.csv", ["codType", "codNumb", "codAlfa", "codDesc"], codici(rif))


if __name__ == "__main__":
    main()
