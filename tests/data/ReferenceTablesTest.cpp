// The reference tables of the template database: counts, keys, chamber codes and the
// numbering rules the card forms, the export and the printed pages rely on.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::optional<std::string>>;

// Fixture that shares one read-only connection to the template database across all the tests of
// the suite. Its helpers run SQL on that connection and return the results as text, so each test
// compares strings or parses the numbers it needs.
class ReferenceTables : public ::testing::Test {
protected:
    // Opens the database once, before the first test. QUV_TEMPLATE_DB supplies the path, which is
    // printed with the failure if opening fails. Read-only mode keeps any test from changing the
    // shared file.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(sqlite3_open_v2(QUV_TEMPLATE_DB, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK)
            << QUV_TEMPLATE_DB;
    }
    static void TearDownTestSuite()
    {
        // Runs after the last test and releases the connection opened in SetUpTestSuite.
        sqlite3_close(db);
        // Resets the shared pointer so that no later use can reach a closed handle.
        db = nullptr;
    }

    // Runs one statement and returns all of its rows. Each column comes back as its text, or as
    // nullopt for SQL NULL. When param is given, it is bound as an integer to the first ?
    // placeholder. A prepare error records a non-fatal failure and returns no rows, so the caller
    // sees an empty result.
    static std::vector<Row> rows(const std::string &sql, std::optional<int> param = std::nullopt)
    {
        sqlite3_stmt *st = nullptr;
        std::vector<Row> out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return out;
        }
        if (param)
            sqlite3_bind_int(st, 1, *param);
        // Stepping ends at the first result that is not a row, which is normally SQLITE_DONE.
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // sqlite3_column_text converts every type to text, so an integer such as 110 comes
                // back as "110". Only SQL NULL gives a null pointer.
                const auto *text = sqlite3_column_text(st, i);
                r.push_back(text ? std::optional<std::string>(reinterpret_cast<const char *>(text))
                                 : std::nullopt);
            }
            out.push_back(std::move(r));
        }
        // Frees the prepared statement once all rows have been copied out.
        sqlite3_finalize(st);
        return out;
    }
    // Reads the first column of the first row as an integer. stoll throws on text that is not a
    // number.
    static long long count(const std::string &sql)
    {
        const auto r = rows(sql);
        // Returns -1 when there is no row or the value is NULL. A missing value then fails an
        // equality check against any real count or code instead of crashing.
        return r.empty() || !r[0][0] ? -1 : std::stoll(*r[0][0]);
    }

    // One row of a Codici list: numb is codNumb, while code and desc keep NULL as nullopt.
    struct Entry {
        int numb;
        std::optional<std::string> code;
        std::optional<std::string> desc;
    };
    // Returns the rows of one codType in ascending codNumb order. The position, grid and split
    // checks below rely on that order.
    static std::vector<Entry> list(int type)
    {
        std::vector<Entry> out;
        for (const auto &r : rows("SELECT codNumb, codAlfa, codDesc FROM Codici WHERE codType = ? ORDER BY codNumb", type))
            out.push_back({std::stoi(*r[0]), r[1], r[2]});
        return out;
    }
    // True when Rifiuti holds a row whose rifCod equals the given text.
    static bool isWasteCode(const std::string &code)
    {
        return !rows("SELECT rifCod FROM Rifiuti WHERE rifCod = '" + code + "'").empty();
    }
    // Splits the codes of a list, in order, at each end code (that row included), as the
    // printed card pages do; what follows the last end code is the last part.
    static std::vector<std::vector<Entry>> parts(const std::vector<Entry> &entries, const std::vector<std::string> &ends)
    {
        // Starts with one empty part, so the codes before the first end code have somewhere to go.
        // Each matched end code opens a new part, so matching all n end codes gives n+1 parts, and
        // the last one may be empty.
        std::vector<std::vector<Entry>> out(1);
        size_t next = 0;
        for (const auto &e : entries) {
            // Rows without a code, such as headings and closing rows, are dropped and belong to no
            // part.
            if (!e.code)
                continue;
            out.back().push_back(e);
            // End codes are matched strictly in order, and only ends[next] is looked for. For ends
            // {A,B} and codes X A Y B, the result is {X,A}, {Y,B}, {}.
            if (next < ends.size() && *e.code == ends[next]) {
                ++next;
                out.emplace_back();
            }
        }
        // Fails when fewer than all the end codes were met in order.
        EXPECT_EQ(next, ends.size()) << "an end code is missing or out of order";
        return out;
    }

    static sqlite3 *db;
};
sqlite3 *ReferenceTables::db = nullptr;

// Checks the row counts and the cross-references: each municipality's province and chamber, and
// each province's chamber, must name an existing province. It also checks that postal codes have
// five digits, that names are upper case and that province abbreviations are unique.
TEST_F(ReferenceTables, ProvincesAndMunicipalitiesOf2012WithTheirChambers)
{
    EXPECT_EQ(count("SELECT COUNT(*) FROM Province"), 110);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Comuni"), 8092);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Comuni WHERE prvIstat NOT IN (SELECT prvIstat FROM Province)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Comuni WHERE comCCIAA IS NULL OR comCCIAA NOT IN (SELECT prvIstat FROM Province)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Province WHERE prvCCIAA IS NULL OR prvCCIAA NOT IN (SELECT prvIstat FROM Province)"), 0);
    // GLOB '*[^0-9]*' matches any text containing a non-digit, so together with the length test
    // this counts postal codes that are not exactly five digits.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Comuni WHERE comCap IS NULL OR length(comCap) <> 5 OR comCap GLOB '*[^0-9]*'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Comuni WHERE comDesc IS NULL OR comDesc <> upper(comDesc)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT prvSigla FROM Province GROUP BY prvSigla HAVING COUNT(*) > 1)"), 0);

    // Keyed by (prvIstat, comIstat), giving the expected name and comCCIAA of that municipality.
    const std::map<std::pair<int, int>, std::pair<std::string, int>> chambers{
        {{104, 9}, {"BUDONI", 91}}, {{104, 23}, {"SAN TEODORO", 91}}, {{104, 17}, {"OLBIA", 90}},
        {{110, 5}, {"MARGHERITA DI SAVOIA", 71}}, {{110, 7}, {"SAN FERDINANDO DI PUGLIA", 71}},
        {{110, 10}, {"TRINITAPOLI", 71}}, {{110, 1}, {"ANDRIA", 72}}, {{107, 1}, {"BUGGERRU", 92}},
        {{105, 6}, {"GAIRO", 91}}, {{108, 33}, {"MONZA", 108}}, {{15, 146}, {"MILANO", 15}}};
    for (const auto &[key, expected] : chambers) {
        // The province number is spliced into the SQL and the municipality number is bound.
        // Exactly one row must match before it is indexed.
        const auto r = rows("SELECT comDesc, comCCIAA FROM Comuni WHERE prvIstat = " + std::to_string(key.first)
                            + " AND comIstat = ?", key.second);
        ASSERT_EQ(r.size(), 1u) << key.first << "/" << key.second;
        EXPECT_EQ(*r[0][0], expected.first);
        EXPECT_EQ(std::stoi(*r[0][1]), expected.second) << expected.first;
    }
    // Expected prvCCIAA for each abbreviation. count reads the single value and gives -1 if the
    // abbreviation is absent.
    const std::map<std::string, int> provinceChambers{{"OT", 90}, {"OG", 91}, {"VS", 92}, {"CI", 92}, {"BT", 72},
                                                      {"MB", 108}, {"FM", 109}, {"CA", 92}};
    for (const auto &[sigla, chamber] : provinceChambers)
        EXPECT_EQ(count("SELECT prvCCIAA FROM Province WHERE prvSigla = '" + sigla + "'"), chamber) << sigla;
}

TEST_F(ReferenceTables, CountriesAndMunicipalityConversions)
{
    EXPECT_GT(count("SELECT COUNT(*) FROM Nazioni"), 190);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Nazioni WHERE nazID = 0 OR nazDesc = 'ITALIA'"), 0);
    // GLOB '*[^ -~]*' matches any character outside the range from space to tilde, so names must
    // be printable ASCII.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Nazioni WHERE nazDesc IS NULL OR length(nazDesc) > 20 "
                    "OR nazDesc <> upper(nazDesc) OR nazDesc GLOB '*[^ -~]*'"), 0);
    // Grouping by upper(nazDesc) would also catch names that differ only in letter case.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT nazDesc FROM Nazioni GROUP BY upper(nazDesc) HAVING COUNT(*) > 1)"), 0);

    EXPECT_GT(count("SELECT COUNT(*) FROM ComConv"), 0);
    // The LEFT JOIN keeps every ComConv row. A NULL comDesc means the new pair finds no
    // municipality.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ComConv c LEFT JOIN Comuni m ON m.prvIstat = c.prvNew AND m.comIstat = c.comNew "
                    "WHERE m.comDesc IS NULL"), 0);
    // The old pair (15, 3) must convert to exactly one new pair, and that pair must lie in
    // province 108.
    const auto agrate = rows("SELECT prvNew, comNew FROM ComConv WHERE prvOld = 15 AND comOld = ?", 3);
    ASSERT_EQ(agrate.size(), 1u);
    EXPECT_EQ(*agrate[0][0], "108");
}

TEST_F(ReferenceTables, ListOfWasteHasItsHeadingsAndHazardMarks)
{
    // Each _ in LIKE matches one character, so codes ending in 0000 are the chapter headings. The
    // next query counts the codes ending in 00 that are not chapters.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti WHERE rifCod LIKE '__0000'"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti WHERE rifCod LIKE '____00' AND rifCod NOT LIKE '__0000'"), 111);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti WHERE rifCod NOT LIKE '____00'"), 839);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti WHERE rifClass = 'P'"), 405);
    // rifClass is either NULL or 'P', so has_value below is the same as being marked 'P'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti WHERE rifClass IS NOT NULL AND rifClass <> 'P'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti WHERE length(rifCod) <> 6 OR rifCod GLOB '*[^0-9]*' "
                    "OR rifDesc IS NULL OR rifDesc = ''"), 0);
    // These three codes must be absent from the list.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti WHERE rifCod IN ('010310', '160307', '190308')"), 0);
    // Every entry and sub-chapter sits under its own headings, so the tree never attaches a
    // node to another chapter's last node.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti r WHERE r.rifCod NOT LIKE '__0000' AND NOT EXISTS "
                    "(SELECT 1 FROM Rifiuti c WHERE c.rifCod = substr(r.rifCod, 1, 2) || '0000')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Rifiuti r WHERE r.rifCod NOT LIKE '____00' AND NOT EXISTS "
                    "(SELECT 1 FROM Rifiuti s WHERE s.rifCod = substr(r.rifCod, 1, 4) || '00')"), 0);
    // Maps each code to whether its rifClass must be set.
    const std::map<std::string, bool> marks{{"160104", true}, {"160106", false}, {"200121", true}, {"200136", false},
                                            {"130208", true}, {"190809", false}, {"190810", true}, {"150110", true}};
    for (const auto &[code, hazardous] : marks) {
        const auto r = rows("SELECT rifClass FROM Rifiuti WHERE rifCod = '" + code + "'");
        ASSERT_EQ(r.size(), 1u) << code;
        EXPECT_EQ(r[0][0].has_value(), hazardous) << code;
    }
}

TEST_F(ReferenceTables, OperationListsAreNumberedByTheirOperation)
{
    // first and last are the codNumb range that a list must fill without gaps.
    struct Case { int type; char letter; int first; int last; };
    // Type 1 starts at 0, giving R0 to R13 (14 entries), and type 2 gives D1 to D15.
    for (const auto &c : {Case{1, 'R', 0, 13}, Case{2, 'D', 1, 15}, Case{11, 'R', 1, 13}, Case{12, 'D', 1, 15}}) {
        const auto entries = list(c.type);
        // The size is asserted first so that the loop indexes only rows that exist.
        ASSERT_EQ(entries.size(), size_t(c.last - c.first + 1)) << c.type;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].numb, c.first + int(i)) << c.type;
            // A char plus a std::string concatenates, so 'D' + "15" gives "D15".
            EXPECT_EQ(entries[i].code.value_or(""), c.letter + std::to_string(c.first + int(i))) << c.type;
            EXPECT_FALSE(entries[i].desc.value_or("").empty()) << c.type << " " << i;
        }
    }
}

// codNumb encodes the grid as the hundreds and the row as the rest, so 213 is grid 2, row 13. Only
// grids 1 and 2 are allowed, and row 00 is not.
TEST_F(ReferenceTables, VehicleCardListsFollowTheirGridsAndEndCodes)
{
    struct Case { int type; std::vector<std::string> ends; };
    for (const auto &c : {Case{4, {"160122", "160807", "130113", "130208"}}, Case{5, {"160122"}}, Case{6, {"160122"}}}) {
        const auto entries = list(c.type);
        std::map<int, std::set<std::string>> grids;
        std::vector<int> received;
        for (const auto &e : entries) {
            const int grid = e.numb / 100;
            ASSERT_TRUE((grid == 1 || grid == 2) && e.numb % 100 != 0) << c.type << " " << e.numb;
            ASSERT_TRUE(e.code.has_value()) << c.type << " " << e.numb;
            EXPECT_FALSE(e.desc.value_or("").empty()) << c.type << " " << e.numb;
            if (grid == 1)
                received.push_back(e.numb);
            // A lone double-quote code is allowed only in type 4. It is skipped by the waste-code
            // and duplicate checks.
            if (*e.code == "\"") {
                EXPECT_EQ(c.type, 4);
                continue;
            }
            EXPECT_TRUE(isWasteCode(*e.code)) << c.type << " " << *e.code;
            // insert returns false on a duplicate. Each grid has its own set, so the same code may
            // appear in both grids.
            EXPECT_TRUE(grids[grid].insert(*e.code).second) << "code twice in one grid: " << *e.code;
        }
        // Because the list is ordered by codNumb, all grid 1 rows come first. The first part must
        // therefore end exactly at the grid boundary, and every later part, including the one
        // after the last end code, must be non-empty and in grid 2.
        const auto split = parts(entries, c.ends);
        ASSERT_EQ(split.size(), c.ends.size() + 1);
        // The received part of the page is exactly the received grid.
        ASSERT_EQ(split[0].size(), received.size()) << c.type;
        for (size_t i = 1; i < split.size(); ++i) {
            EXPECT_FALSE(split[i].empty()) << c.type << " part " << i;
            for (const auto &e : split[i])
                EXPECT_EQ(e.numb / 100, 2) << c.type << " " << e.numb;
        }
    }
    // AUT: the production-year rows are the second and third rows of the received grid,
    // under the row of 160104.
    const auto aut = list(4);
    // Guards the three index reads below. The list order makes aut[0] the lowest codNumb.
    ASSERT_GE(aut.size(), 3u);
    EXPECT_EQ(aut[0].code.value_or(""), "160104");
    EXPECT_EQ(aut[1].numb, 102);
    EXPECT_EQ(aut[2].numb, 103);
    EXPECT_EQ(aut[1].code.value_or(""), "\"");
    EXPECT_EQ(aut[2].code.value_or(""), "\"");
    // The quote code must appear nowhere else in Codici.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Codici WHERE codAlfa = '\"' AND NOT (codType = 4 AND codNumb IN (102, 103))"), 0);
}

// Each hundreds value of codNumb is a position block. A block opens with a heading row that has no
// code, holds headings and code rows, and closes with row position*100+99, which has neither a
// code nor a description.
TEST_F(ReferenceTables, WeeeCardListsHaveHeadingsEntryRowsAndEndCodes)
{
    struct Case { int type; int positions; int fixedLimit; std::vector<std::string> ends; };
    for (const auto &c : {Case{21, 3, 50, {"200136", "160216", "160601", "191212"}}, Case{22, 2, 30, {"200136", "160216"}}}) {
        const auto entries = list(c.type);
        // The std::map iterates positions in ascending order, and each block keeps the list order.
        std::map<int, std::vector<Entry>> blocks;
        for (const auto &e : entries)
            blocks[e.numb / 100].push_back(e);
        ASSERT_EQ(int(blocks.size()), c.positions) << c.type;
        for (const auto &[position, block] : blocks) {
            ASSERT_TRUE(position >= 1 && position <= c.positions) << c.type;
            // At least an opening heading, one more row and the closing row.
            ASSERT_GE(block.size(), 3u);
            EXPECT_FALSE(block.front().code.has_value()) << "a block opens with its heading";
            EXPECT_FALSE(block.front().desc.value_or("").empty());
            const Entry &last = block.back();
            EXPECT_EQ(last.numb, position * 100 + 99) << c.type;
            EXPECT_FALSE(last.code.has_value());
            EXPECT_FALSE(last.desc.has_value());
            std::set<std::string> section;
            // Stops before the closing row, which was checked above.
            for (size_t i = 0; i + 1 < block.size(); ++i) {
                const Entry &e = block[i];
                if (!e.code) {  // heading: a new section begins
                    EXPECT_FALSE(e.desc.value_or("").empty()) << c.type << " " << e.numb;
                    section.clear();
                    continue;
                }
                // The limit is 50 for type 21 and 30 for type 22, so numb 251 in type 21 fails
                // with 51.
                EXPECT_LE(e.numb % 100, c.fixedLimit) << "fixed row removable by the user: " << e.numb;
                EXPECT_TRUE(isWasteCode(*e.code)) << c.type << " " << *e.code;
                // The set is cleared at each heading, so a code may repeat across sections but not
                // within one.
                EXPECT_TRUE(section.insert(*e.code).second) << "code twice in one section: " << *e.code;
            }
        }
        // The printed runs: each run takes the list codes up to its end code, all of one position.
        const auto split = parts(entries, c.ends);
        // Type 21 has four runs, the last two both in position 3. Type 22 has two runs.
        const std::vector<int> runPosition = c.type == 21 ? std::vector<int>{1, 2, 3, 3} : std::vector<int>{1, 2};
        for (size_t i = 0; i < runPosition.size(); ++i) {
            EXPECT_FALSE(split[i].empty());
            for (const auto &e : split[i])
                EXPECT_EQ(e.numb / 100, runPosition[i]) << c.type << " " << *e.code;
        }
        EXPECT_TRUE(split.back().empty()) << c.type << ": codes after the last end code are never printed";
    }
}

// Checks the formats of the activity codes and the regulation codes, a few codes that must be
// present, and that Config has a single row.
TEST_F(ReferenceTables, ActivityAndRegulationCodesAndConfig)
{
    EXPECT_GT(count("SELECT COUNT(*) FROM Attivita"), 1000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Attivita WHERE length(attCod) <> 6 OR attCod GLOB '*[^0-9]*' "
                    "OR attDesc IS NULL OR attDesc = ''"), 0);
    EXPECT_EQ(rows("SELECT attDesc FROM Attivita WHERE attCod = '011110'").size(), 1u);
    EXPECT_GT(count("SELECT COUNT(*) FROM CodRegCE"), 100);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CodRegCE WHERE length(crcCod) > 6 OR crcCod GLOB '*[^A-Z0-9]*' "
                    "OR crcDesc IS NULL OR crcDesc = ''"), 0);
    // Each listed regulation code must occur exactly once.
    for (const char *code : {"B1010", "A1180", "GC020", "AC150", "Y46"})
        EXPECT_EQ(rows(std::string("SELECT crcCod FROM CodRegCE WHERE crcCod = '") + code + "'").size(), 1u) << code;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Config"), 1);
}

TEST_F(ReferenceTables, ActivityCodesAreTheFirstPublishedListWithItsAccents)
{
    // The exact size of the activity list.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Attivita"), 1224);
    // Section A as first published: one code for each crop under cover, not the later split.
    struct Case { const char *code; std::optional<std::string> desc; };
    const Case cases[] = {
        {"011320", "Coltivazione di ortaggi (inclusi i meloni) in foglia, a fusto, a frutto, in radici, bulbi e "
                   "tuberi in colture protette (escluse barbabietola da zucchero e patate)"},
        {"011920", "Coltivazione di fiori in colture protette"},
        {"011321", std::nullopt}, {"011329", std::nullopt}, {"011921", std::nullopt}, {"011929", std::nullopt},
        // Accented letters that a damaged copy of the source had lost.
        {"108301", "Lavorazione del caffè"},
        {"552020", "Ostelli della gioventù"},
        {"772102", "Noleggio senza equipaggio di imbarcazioni da diporto (inclusi i pedalò)"},
        {"172301", "Fabbricazione di prodotti cartotecnici scolastici e commerciali quando l'attività di "
                   "stampa non è la principale caratteristica"},
    };
    for (const Case &c : cases) {
        const auto r = rows(std::string("SELECT attDesc FROM Attivita WHERE attCod = '") + c.code + "'");
        // A case without a description marks a code that must not exist.
        if (!c.desc) {
            EXPECT_TRUE(r.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(r.size(), 1u) << c.code;
        // The comparison is byte-wise on the stored UTF-8, so accented letters must match exactly.
        EXPECT_EQ(r[0][0].value_or(""), *c.desc) << c.code;
    }
}

TEST_F(ReferenceTables, NoTextHoldsAReplacementCharacter)
{
    // Names beginning with sqlite belong to SQLite's internal tables and are skipped.
    const auto tables = rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    ASSERT_FALSE(tables.empty());
    for (const auto &t : tables) {
        const std::string table = *t[0];
        for (const auto &col : rows("SELECT name FROM pragma_table_info('" + table + "')")) {
            // CAST to TEXT makes numeric columns searchable too. char(65533) is the Unicode
            // replacement character, and the identifiers are double-quoted.
            const std::string sql = "SELECT COUNT(*) FROM \"" + table + "\" WHERE instr(CAST(\"" + *col[0]
                                    + "\" AS TEXT), char(65533)) > 0";
            EXPECT_EQ(count(sql), 0) << table << "." << *col[0];
        }
    }
}

TEST_F(ReferenceTables, OperationTextsAsAmendedIn2010)
{
    struct Case { int type; int numb; const char *desc; };
    // Kept as a named string so that the c_str pointers stored in cases stay valid through the
    // loop.
    const std::string d5 = "Messa in discarica specialmente allestita (a esempio sistematizzazione in alveoli stagni "
                           "separati, ricoperti o isolati gli uni dagli altri e dall'ambiente)";
    const Case cases[] = {
        {1, 2, "Rigenerazione/recupero di solventi"}, {11, 2, "Rigenerazione/recupero di solventi"},
        {2, 5, d5.c_str()}, {12, 5, d5.c_str()},
    };
    for (const Case &c : cases) {
        // The type is spliced into the SQL and the number is bound. Each pair must match exactly
        // one row.
        const auto r = rows("SELECT codDesc FROM Codici WHERE codType = " + std::to_string(c.type) + " AND codNumb = ?", c.numb);
        ASSERT_EQ(r.size(), 1u) << c.type << "/" << c.numb;
        EXPECT_EQ(r[0][0].value_or(""), c.desc) << c.type << "/" << c.numb;
    }
}

}  // namespace
