// Solver settings (section 37), zone names and properties (sections 39) and
// the text splitter they share.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "FluentSettingsText.h"
#include "MixedMesh.h"
#include "ReaderTestSupport.h"
#include "elembasis.h"

namespace {

struct SplitCase {
    const char* text;
    char separator;
    std::vector<std::string> pieces;
};

// A comma keeps empty pieces, even after the last separator, while runs of spaces count as one
// separator and a trailing space adds nothing. Empty text gives no pieces at all, not one empty
// piece.
TEST(SettingsText, SplitString) {
    const SplitCase cases[] = {
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {"", ',', {}},
        {"a  b ", ' ', {"a", "b"}},
        {"one", ' ', {"one"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(splitString(c.text, c.separator), c.pieces) << c.text;
}

// Parses a whole text the way a section body is walked, entry by entry. The loop ends only because
// parseCaseConfigEntry moves p forward, also when it returns false; a false return just means
// there is no single name and value to store. The map is passed in too, so that one call can enter
// several settings.
FluentCaseConfig configOf(const std::string& text) {
    FluentCaseConfig config;
    const char* p = text.c_str();
    const char* end = p + text.size();
    std::string name;
    double value = 0;
    while (p < end)
        if (parseCaseConfigEntry(p, end, name, value, config)) config[name] = value;
    return config;
}

struct ConfigCase {
    const char* text;
    FluentCaseConfig config;
};

// Flags become numbers, #t as 1 and #f as 0, while other # words and list values leave no entry. A
// case-config list gives each flag under a prefixed name and also under its plain text, where the
// first keeps its parenthesis. An entry that is split over lines or not closed is left out.
TEST(SettingsText, CaseConfigEntries) {
    const ConfigCase cases[] = {
        {"(operating-pressure 101325.)\n", {{"operating-pressure", 101325.0}}},
        {"(rp-seg? #t)\n(rp-amg? #f)\n", {{"rp-seg?", 1.0}, {"rp-amg?", 0.0}}},
        {"(rp-seg? #x)\n", {}},
        {"(name (0 0 1))\n", {}},
        {"(case-config ((rp-seg? . #t) (rp-amg? . #f)))\r\n",
         {{"case-config:rp-seg?", 1.0}, {"case-config:rp-amg?", 0.0}, {"(rp-seg?", 1.0}, {"rp-amg?", 0.0}}},
        {"(a 1)\n(b\n2)\n(c 3", {{"a", 1.0}}},
    };
    for (const ConfigCase& c : cases) EXPECT_EQ(configOf(c.text), c.config) << c.text;
}

// The value is the number after the first dot: ". 2.5" gives 2.5, but "(name 2.5)" gives 5.0,
// since its first dot is the one inside the number. Text without a dot, such as the polynomial, is
// not found.
TEST(SettingsText, ZoneProperties) {
    struct Property {
        const char* text;
        bool found;
        const char* name;
        double value;
    };
    const Property cases[] = {
        {"(name . 2.5)", true, "name", 2.5},
        {"(name (constant . 2.5))", true, "name", 2.5},
        {"(name 2.5)", true, "name", 5.0},
        {"(name (polynomial 1 2))", false, "", 0},
        {"(porous? . #t)", true, "porous?", 1.0},
        {"(name\r. 1)", false, "", 0},
    };
    for (const Property& c : cases) {
        const char* p = c.text;
        std::string name;
        // No row expects -1, so a parser that reports success without setting the value fails the
        // comparison below.
        double value = -1;
        EXPECT_EQ(parseZoneProperty(p, p + std::strlen(c.text), name, value), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Reads a case of one four-node cell whose single face zone, 5, holds its four triangles, followed
// by settings and zone sections. Zone 77 has no record, so its section must bring a message while
// the read still returns 0.
TEST(CaseSettings, SettingsAndZonesOfACase) {
    CaseParts p;
    p.nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    p.cellCount = 1;
    p.cellType = 2;
    p.faceZones.push_back({5, 3, {{{1, 2, 3}, 0, 1}, {{1, 2, 4}, 1, 0}, {{2, 3, 4}, 0, 1}, {{1, 3, 4}, 1, 0}}});
    p.extra =
        "(37 (\n(operating-pressure 101325.)\n(rp-seg? #t)\n(case-config ((rp-seg? . #t)))\r\n))\n\n"
        "(39 (1 fluid inner)(\n(material . air)\n(porosity (constant . 0.5))\n))\n"
        "(39 (5 wall top)(\n(thermal-bc . 1)\n))\n"
        "(39 (77 wall far)())\n";
    const std::string path = scratchPath("settings.cas");
    std::ofstream(path, std::ios::binary) << caseText(p);
    elemlib_init();
    FLUENTReader r;
    // readQuietly would throw the output away, and the message about zone 77 is needed here, so
    // its steps are repeated with the text kept. The message is printed even at verbosity 0.
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(r.read(path.c_str(), 0), 0) << r.errorText();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.caseConfig().at("operating-pressure"), 101325.0);
    EXPECT_EQ(r.caseConfig().at("rp-seg?"), 1.0);
    EXPECT_EQ(r.caseConfig().at("case-config:rp-seg?"), 1.0);
    // Records are indexed by zone id, so more than 5 must exist before record 5 is looked at.
    ASSERT_GT(r.zoneRecords().size(), 5u);
    EXPECT_EQ(r.zoneRecords()[5].name, "top");
    EXPECT_EQ(r.zoneRecords()[5].typeName, "wall");
    EXPECT_EQ(r.zoneRecords()[5].properties.at("thermal-bc"), 1.0);
    EXPECT_EQ(r.zoneRecords()[1].name, "inner");
    EXPECT_EQ(r.zoneRecords()[1].properties.at("porosity"), 0.5);
    EXPECT_EQ(r.zoneRecords()[1].properties.at("material"), 0.0);  // no number after its "."
    EXPECT_NE(out.find("    FLUENTReader - Error parsing section 39 header. Zone Id out of bounds =  77 wall far\n"),
              std::string::npos)
        << out;
    EXPECT_STREQ(r.groupName(5), "top");
    // A zone id that the case never names gives a null pointer, not an empty string.
    EXPECT_EQ(r.groupName(6), nullptr);
}

}  // namespace
