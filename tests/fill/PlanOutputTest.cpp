// What zepu-fill prints for a small plan, byte for byte, and the JSON escape of names that are
// not UTF-8.
#include "fill/PlanOutput.h"
#include "fill/WideBytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Two discs of 1000 bytes: disc 1 optimal, disc 2 bounded; a unit left out, one not placed.
struct SmallPlan {
    Catalogue catalogue;
    DiscPlan plan;

    SmallPlan()
    {
        const std::vector<std::pair<std::string, std::int64_t>> files{
            {"a/x", 600}, {"a/y", 400}, {std::string("b/caf\xe9\n", 7), 995}, {"huge", 5000}, {"rest", 7}};
        for (const auto &[path, size] : files)
            catalogue.add(path, size, 0, 0);
        catalogue.units = {{0, 2, 1}, {2, 1, 1}, {3, 1, 4}, {4, 1, 4}}; // "a", "b", "huge", "rest"
        plan.unitCosts = {1000, 995, 5000, 7};
        plan.discs = {{{0}, 1000, 1000, 1000, 2}, {{1}, 995, 998, 1000, 1}};
        plan.tooLarge = {2};
        plan.unplaced = {3};
    }
};

TEST(PlanOutput, ListsAndNulPaths)
{
    const SmallPlan small;
    std::ostringstream all;
    writeList(all, small.catalogue, small.plan, 0);
    // The newline in the name is escaped: one line per file.
    EXPECT_EQ(all.str(), "1\t600\ta/x\n1\t400\ta/y\n2\t995\tb/caf\xe9\\n\n");
    std::ostringstream second;
    writeList(second, small.catalogue, small.plan, 2);
    EXPECT_EQ(second.str(), "2\t995\tb/caf\xe9\\n\n");
    std::ostringstream nul;
    writeNulPaths(nul, small.catalogue, small.plan, 1);
    EXPECT_EQ(nul.str(), std::string("a/x\0a/y\0", 8));
    std::ostringstream beyond;
    writeNulPaths(beyond, small.catalogue, small.plan, 3);
    EXPECT_EQ(beyond.str(), "");
}

TEST(PlanOutput, SummaryNamesWhatIsProven)
{
    SmallPlan small;
    small.plan.discs.push_back({{}, 0, 1000, 1000, 0}); // nothing better known than the target
    std::ostringstream err;
    writeSummary(err, small.catalogue, small.plan, {1000, 1, 0, 0});
    EXPECT_EQ(err.str(), "zepu-fill: left out, larger than a disc: huge (5000 bytes)\n"
                         "disc 1: 1000 bytes, 100.00% of 1000, 2 files, optimal\n"
                         "disc 2: 995 bytes, 99.50% of 1000, 1 file, best found, up to 3 bytes short of the optimum\n"
                         "disc 3: 0 bytes, 0.00% of 1000, 0 files, best found\n"
                         "not placed: 1 file, 7 bytes\n");
}

// With every unit placed, the count and what is proven of it; "the fewest possible" only where
// the count meets the lower bound.
TEST(PlanOutput, SummaryEndsWithTheDiscCountAndItsBound)
{
    const struct {
        std::size_t discs;
        int lowerBound;
        const char *line;
    } cases[] = {
        {2, 2, "2 discs, the fewest possible\n"},
        {3, 2, "3 discs; at least 2 are needed\n"},
        {1, 1, "1 disc, the fewest possible\n"},
        {2, 1, "2 discs; at least 1 is needed\n"},
        {2, 0, "not placed"}, // -n N: no count claimed
    };
    for (const auto &[discs, lowerBound, line] : cases) {
        SmallPlan small;
        small.plan.discs.resize(discs, small.plan.discs.front());
        small.plan.lowerBound = lowerBound;
        std::ostringstream err;
        writeSummary(err, small.catalogue, small.plan, {1000, 1, 0, 0});
        const std::string text = err.str();
        const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
        EXPECT_TRUE(last.starts_with(line)) << text;
    }
}

TEST(PlanOutput, JsonHoldsEveryDiscAndWhatWasNotPlaced)
{
    const SmallPlan small;
    std::ostringstream out;
    writeJson(out, small.catalogue, small.plan, {1000, 2048, 24, 0});
    EXPECT_EQ(out.str(), R"({
  "target": 1000,
  "reserve": 24,
  "block": 2048,
  "discCount": 2,
  "lowerBound": null,
  "minimal": null,
  "discs": [
    {
      "disc": 1,
      "fill": 1000,
      "percent": 100.00,
      "optimal": true,
      "shortOfOptimumAtMost": 0,
      "fileCount": 2,
      "files": [
        {"path": "a/x", "size": 600},
        {"path": "a/y", "size": 400}
      ]
    },
    {
      "disc": 2,
      "fill": 995,
      "percent": 99.50,
      "optimal": false,
      "shortOfOptimumAtMost": 3,
      "fileCount": 1,
      "files": [
        {"path": "b/caf\udce9\u000a", "size": 995}
      ]
    }
  ],
  "leftOut": [
    {"path": "huge", "size": 5000}
  ],
  "notPlaced": [
    {"path": "rest", "size": 7}
  ]
}
)");
    std::ostringstream only;
    SmallPlan empty;
    empty.plan.tooLarge.clear();
    empty.plan.unplaced.clear();
    writeJson(only, empty.catalogue, empty.plan, {1000, 1, 0, 3});
    EXPECT_EQ(
        only.str(),
        "{\n  \"target\": 1000,\n  \"reserve\": 0,\n  \"block\": 1,\n  \"discCount\": 2,\n  \"lowerBound\": null,\n"
        "  \"minimal\": null,\n  \"discs\": [],\n"
        "  \"leftOut\": [],\n  \"notPlaced\": []\n}\n");
}

TEST(PlanOutput, JsonStringsKeepUtf8AndEscapeEveryOtherByteAlone)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain", R"("plain")"},
        {"quote \" back \\ slash", R"("quote \" back \\ slash")"},
        {"tab\tnew\nline\x01\x1f", R"("tab\u0009new\u000aline\u0001\u001f")"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5\""},
        {"latin \xe9!", R"("latin \udce9!")"},
        {"overlong \xc0\xaf", R"("overlong \udcc0\udcaf")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \udced\udca0\udc80")"},
        {"past U+10FFFF \xf4\x90\x80\x80", R"("past U+10FFFF \udcf4\udc90\udc80\udc80")"},
        {"cut \xe2\x82", R"("cut \udce2\udc82")"},
        {"\x7f\xff", "\"\x7f\\udcff\""},
        {std::string("nul\0in", 6), R"("nul\u0000in")"},
    };
    for (const auto &[bytes, json] : cases)
        EXPECT_EQ(jsonString(bytes), json) << bytes;
}

TEST(PlanOutput, PercentRoundsDownAndReachesOneHundredOnlyWhenFull)
{
    EXPECT_EQ(percentText(0, 681574400), "0.00");
    EXPECT_EQ(percentText(681574399, 681574400), "99.99");
    EXPECT_EQ(percentText(681574400, 681574400), "100.00");
    EXPECT_EQ(percentText(1, 3), "33.33");
    EXPECT_EQ(percentText(2, 3), "66.66");
    EXPECT_EQ(percentText(50050629632, 50050629632), "100.00");
}

TEST(PlanOutput, ListFieldsEscapeTabNewlineAndBackslashOnly)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain name", "plain name"},
        {"tab\there", "tab\\there"},
        {"new\nline", "new\\nline"},
        {"back\\slash", "back\\\\slash"},
        {"\\n is not a newline", "\\\\n is not a newline"},
        {"cr\r \x01 caf\xe9", "cr\r \x01 caf\xe9"},
    };
    for (const auto &[bytes, field] : cases)
        EXPECT_EQ(listFieldText(bytes), field) << bytes;
}

TEST(WideBytes, SumsAndRoundsBeyond64Bits)
{
    EXPECT_EQ(wideBytesText(0), "0");
    EXPECT_EQ(wideBytesText(WideBytes(1) << 63), "9223372036854775808");
    EXPECT_EQ(wideBytesText(WideBytes(1) << 127), "170141183460469231731687303715884105728");
    EXPECT_EQ(wideBytesText(roundedUpWide(INT64_MAX, std::int64_t(1) << 62)), "9223372036854775808");
    EXPECT_EQ(wideBytesText(roundedUpWide(0, 2048)), "0");
    EXPECT_EQ(wideBytesText(roundedUpWide(2049, 2048)), "4096");
}

} // namespace
