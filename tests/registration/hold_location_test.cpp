// Hold location naming: the left fill, the hexadecimal forms and the hold directory and file
// of typed addresses and outbound directories.
#include "registration/hold_location.h"

#include <gtest/gtest.h>

#include "console/termination.h"
#include "console/text_services.h"

namespace {

// Checks how the numbers of an address become a hold directory and a hold file name. MakeHexForms
// writes each number as hexadecimal text into a HoldLocation, and MakeHoldLocation then joins
// those forms with the outbound directory, so the two must run in that order on the same object.
// MakeHoldLocation also changes its inputs: it shortens the outbound text and widens the zone's
// form. The tests go from the single fill and the single forms to whole names made from typed
// text.
constexpr int kOverflow = 6;

TEST(PadLeft, FillsOnTheLeftToTheWidth) {
    struct Case {
        const char* text;
        const char* fill;
        float width;
        const char* result;
    };
    // The width must be met exactly by whole copies of the fill. "7" with "ab" grows 1, 3, 5, so
    // width 5 gives "abab7", while width 4 is stepped over and the text stays "7". A text already
    // longer than the width is not cut.
    constexpr Case kCases[] = {
        {"EA", "0", 4, "00EA"},
        {"", "0", 3, "000"},
        {"7", "0", 8, "00000007"},
        {"1234", "0", 4, "1234"},
        {"11170", "0", 4, "11170"},
        {"7", "ab", 5, "abab7"},
        // Widths that cannot be reached leave the text as it is.
        {"7", "", 4, "7"},
        {"7", "ab", 4, "7"},
        {"7", "0", 3.5f, "7"},
        {"7", "0", 40000, "7"},
        {"7", "0", -1, "7"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.fill << " " << c.width);
        EXPECT_EQ(PadLeft(c.text, c.fill, c.width), c.result);
    }
}

TEST(MakeHexForms, RoundsTiesToEvenAndFillsNetAndNode) {
    struct Case {
        float zone, net, node, point;
        const char* zoneHex;
        const char* netHex;
        const char* nodeHex;
        const char* pointHex;
    };
    // Only net and node are filled to four digits, and a longer form is kept whole: 70000 is
    // 11170. Negative numbers show as 32-bit two's complement, so -2 is FFFFFFFE. Halves go to the
    // even neighbour: 4.5 gives 4 and 5.5 gives 6. The last row holds the largest single below
    // 2^31 and the lowest value allowed, -2^31.
    constexpr Case kCases[] = {
        {1, 234, 56, 7, "1", "00EA", "0038", "7"},
        {0, 0, 0, 0, "0", "0000", "0000", "0"},
        {65535, 70000, 65536, 300, "FFFF", "11170", "10000", "12C"},
        {-1, -1, -2, -4, "FFFFFFFF", "FFFFFFFF", "FFFFFFFE", "FFFFFFFC"},
        {2.5f, 4.5f, 5.5f, -0.5f, "2", "0004", "0006", "0"},
        {2147483520.0f, -2147483648.0f, 1, 1, "7FFFFF80", "80000000", "0001", "1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.zone << ":" << c.net << "/" << c.node << "." << c.point);
        FtnAddress address;
        address.zone = c.zone;
        address.net = c.net;
        address.node = c.node;
        address.point = c.point;
        HoldLocation hold;
        MakeHexForms(hold, address);
        EXPECT_EQ(hold.zoneHex, c.zoneHex);
        EXPECT_EQ(hold.netHex, c.netHex);
        EXPECT_EQ(hold.nodeHex, c.nodeHex);
        EXPECT_EQ(hold.pointHex, c.pointHex);
    }
}

TEST(MakeHexForms, NumberBeyond32BitsIsOverflow) {
    // The first value is 2^31, one past the highest 32-bit number. The second is the next single
    // below -2^31, since singles of that size lie 256 apart.
    constexpr float kBeyond[] = {2147483648.0f, -2147483904.0f, 3.0e38f};
    for (int field = 0; field < 4; ++field) {
        for (float value : kBeyond) {
            SCOPED_TRACE(testing::Message() << "field " << field << " value " << value);
            FtnAddress address;
            // Only one field gets the value and the others keep their defaults, so the overflow
            // must come from that field.
            float* fields[] = {&address.zone, &address.net, &address.node, &address.point};
            *fields[field] = value;
            HoldLocation hold;
            try {
                MakeHexForms(hold, address);
                // Reached only when MakeHexForms returns instead of throwing.
                ADD_FAILURE() << "no overflow";
            } catch (const Termination& end) {
                EXPECT_EQ(end.kind, Termination::Kind::Error);
                EXPECT_EQ(static_cast<int>(end.error), kOverflow);
            }
        }
    }
}

// The whole naming, from the typed address and outbound directory to what the summary shows.
TEST(MakeHoldLocation, TypedAddressAndOutbound) {
    struct Case {
        const char* address;
        const char* outbound;
        const char* shownDir;  // UpperCase(holdDir)
        const char* holdFile;
    };
    // For "21:5/7.300" zone 21 is 15h and adds ".015", net and node name the directory
    // 00050007.PNT, and point 300 is 12Ch, giving 0000012C.HLO. Without a point above zero, net
    // and node name the file itself. The zone suffix starts at 7 and keeps the first three digits
    // of a longer form: 4660 is 1234h and gives ".123".
    constexpr Case kCases[] = {
        {"1:234/56", "d:\\mailer\\out\\", "D:\\MAILER\\OUT\\", "00EA0038.HLO"},
        {"1:234/56.7", "d:\\mailer\\out", "D:\\MAILER\\OUT\\00EA0038.PNT\\", "00000007.HLO"},
        {"21:5/7.300", "d:\\bt\\outbound", "D:\\BT\\OUTBOUND.015\\00050007.PNT\\", "0000012C.HLO"},
        {"6:1/2", "d:\\out", "D:\\OUT\\", "00010002.HLO"},
        {"7:1/2", "d:\\out", "D:\\OUT.007\\", "00010002.HLO"},
        {"4660:1/2", "d:\\out", "D:\\OUT.123\\", "00010002.HLO"},
        {"2:70000/1", "d:\\out", "D:\\OUT\\", "111700001.HLO"},
        {"2:1/-1", "d:\\out", "D:\\OUT\\", "0001FFFFFFFF.HLO"},
        {"1:2/3.-4", "d:\\out", "D:\\OUT\\", "00020003.HLO"},
        {"1:2/3.4.5", "d:\\out", "D:\\OUT\\00020003.PNT\\", "00000004.HLO"},
        {":/", "", "\\", "00000000.HLO"},
        // Ties to even, and a point below one half that still counts as a point.
        {"1:2/3.5.5", "d:\\out", "D:\\OUT\\00020003.PNT\\", "00000006.HLO"},
        {"1:2/3.0.4", "d:\\out", "D:\\OUT\\00020003.PNT\\", "00000000.HLO"},
        {"1:2/3.0", "d:\\out", "D:\\OUT\\", "00020003.HLO"},
        // The zone rule compares the number itself, not its rounded form.
        {"69E-1:1/2", "d:\\out", "D:\\OUT\\", "00010002.HLO"},
        {"65535:1/2", "d:\\out", "D:\\OUT.FFF\\", "00010002.HLO"},
        {"2147483520:1/2.1", "d:\\out", "D:\\OUT.7FF\\00010002.PNT\\", "00000001.HLO"},
        {"2:-1/2", "d:\\out", "D:\\OUT\\", "FFFFFFFF0002.HLO"},
        {"2:0/0", "d:\\out", "D:\\OUT\\", "00000000.HLO"},
        // Two trailing backslashes: one stays.
        {"2:1/2", "d:\\out\\\\", "D:\\OUT\\\\", "00010002.HLO"},
        {"21:1/2", "d:\\out\\\\", "D:\\OUT\\.015\\", "00010002.HLO"},
        // A single backslash becomes empty.
        {"2:1/2", "\\", "\\", "00010002.HLO"},
        {"21:1/2.3", "\\", ".015\\00010002.PNT\\", "00000003.HLO"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.address << " " << c.outbound);
        FtnAddress address;
        // An ASSERT, so a text that fails here ends the whole test before it is parsed.
        ASSERT_TRUE(IsFtnAddress(address, c.address));
        ParseFtnAddress(address, c.address);
        HoldLocation hold;
        MakeHexForms(hold, address);
        // A named variable for each case, because MakeHoldLocation removes a trailing backslash
        // from the text it is given.
        Text outboundText = c.outbound;
        MakeHoldLocation(hold, outboundText, address);
        // holdDir keeps the letter case that was typed, so it is put in capitals before it is
        // compared with the shown form.
        EXPECT_EQ(UpperCase(hold.holdDir), c.shownDir);
        EXPECT_EQ(hold.holdFile, c.holdFile);
    }
}

TEST(MakeHoldLocation, RemovesOneTrailingBackslashAndKeepsLetterCase) {
    struct Case {
        const char* typed;
        const char* outboundText;
        const char* holdDir;
    };
    // Just one backslash is taken away, and a forward slash is left alone. "\" therefore becomes
    // empty and ends in the same directory as an empty answer.
    constexpr Case kCases[] = {
        {"d:\\Mailer\\out", "d:\\Mailer\\out", "d:\\Mailer\\out.015\\"},
        {"d:\\Mailer\\out\\", "d:\\Mailer\\out", "d:\\Mailer\\out.015\\"},
        {"d:\\out\\\\", "d:\\out\\", "d:\\out\\.015\\"},
        {"\\", "", ".015\\"},
        {"", "", ".015\\"},
        {"out/", "out/", "out/.015\\"},
    };
    // Only the zone is set. The point keeps its default, so no .PNT directory is added and the
    // results show the outbound rule alone.
    FtnAddress address;
    address.zone = 21;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        HoldLocation hold;
        // Needed again for each case: the new HoldLocation has no forms yet, and MakeHoldLocation
        // alters the zone's.
        MakeHexForms(hold, address);
        Text outboundText = c.typed;
        MakeHoldLocation(hold, outboundText, address);
        EXPECT_EQ(outboundText, c.outboundText);
        EXPECT_EQ(hold.holdDir, c.holdDir);
        // MakeHexForms leaves zone 21 as "15"; the leading zero is added in place by
        // MakeHoldLocation.
        EXPECT_EQ(hold.zoneHex, "015");
    }
}

}  // namespace
