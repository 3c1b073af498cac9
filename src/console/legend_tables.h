#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ascii_keys.h"
#include "platform/key.h"

namespace temperix {

struct LegendEntry {
  std::uint8_t row;
  std::string_view text;  // ten characters: five of key name, five of function
  // What a click on the entry presses; none for a range of keys ("A→C").
  Key key{};
};

namespace legend_key {
inline constexpr Key Up{0, scan::Up};
inline constexpr Key Down{0, scan::Down};
inline constexpr Key Left{0, scan::Left};
inline constexpr Key Right{0, scan::Right};
inline constexpr Key PgUp{0, scan::PgUp};
inline constexpr Key PgDn{0, scan::PgDn};
inline constexpr Key Home{0, scan::Home};
inline constexpr Key End{0, scan::End};
inline constexpr Key F1{0, scan::F1};
inline constexpr Key Del{0, scan::Del};
inline constexpr Key Esc = kEsc;
inline constexpr Key Enter = kAsciiKeys['\r'];
constexpr Key letter(char c) { return kAsciiKeys[static_cast<std::size_t>(c)]; }
}  // namespace legend_key

// Arrows and the Enter picture are the code page 437 glyphs 0x18-0x1B, 0x11,
// 0xC4 and 0xD9.
inline constexpr std::array<LegendEntry, 38> kLegendEntries{{
    {2, " Key Funct"},                            // 0
    {5, "  \x18  Line\x18", legend_key::Up},      // 1
    {6, "  \x19  Line\x19", legend_key::Down},    // 2
    {8, "Pgup Page\x18", legend_key::PgUp},       // 3
    {9, "Pgdn Page\x19", legend_key::PgDn},       // 4
    {11, "Home First", legend_key::Home},         // 5
    {12, " End Last ", legend_key::End},          // 6
    {15, "  F1 Help ", legend_key::F1},           // 7
    {16, " Esc Exit ", legend_key::Esc},          // 8
    {9, " A\x1a  View "},                         // 9: fourth character is the last page letter
    {9, " A\x1aP Type "},                         // 10
    {9, " A\x1a" "E View "},                      // 11
    {7, " A\x1aZ Enter"},                         // 12
    {11, " Del Erase", legend_key::Del},          // 13
    {7, " 0\x1a" "9 Enter"},                      // 14
    {7, " M/F Enter"},                            // 15
    {9, " Y/N Enter"},                            // 16
    {9, " \x11\xc4\xd9 Next ", legend_key::Enter},  // 17
    {9, " \x11\xc4\xd9 Ready", legend_key::Enter},  // 18
    {5, "  A  Reply", legend_key::letter('A')},   // 19
    {6, "  B  Reply", legend_key::letter('B')},   // 20
    {10, "  M  More ", legend_key::letter('M')},  // 21
    {9, "  S  Skip ", legend_key::letter('S')},   // 22
    {11, "  U  Undo ", legend_key::letter('U')},  // 23
    {11, "  \x1b  Scan ", legend_key::Left},      // 24
    {12, "  \x1a  Scan ", legend_key::Right},     // 25
    {7, "  A  Print", legend_key::letter('A')},   // 26
    {9, "  B  Exit ", legend_key::letter('B')},   // 27
    {9, " A\x1a" "C Start"},                      // 28
    {8, "  A  Save ", legend_key::letter('A')},   // 29
    {10, "  B  Undo ", legend_key::letter('B')},  // 30
    {10, " A\x1aJ Pick "},                        // 31
    {11, "  Z  Any  ", legend_key::letter('Z')},  // 32
    {7, "Pgup Page\x18", legend_key::PgUp},       // 33
    {8, "Pgdn Page\x19", legend_key::PgDn},       // 34
    {7, "  A  X-One", legend_key::letter('A')},   // 35
    {9, "  B  X-All", legend_key::letter('B')},   // 36
    {11, "  C  Class", legend_key::letter('C')},  // 37
}};

inline constexpr std::size_t kPageLetterEntry = 9;
inline constexpr std::size_t kTitleEntry = 0;
inline constexpr std::uint16_t kLegendSetEnd = 99;

// Entry numbers of each legend context, each list ended by 99. Context 14 is
// unused and empty.
inline constexpr std::array<std::array<std::uint16_t, 7>, 30> kLegendSets{{
    {1, 2, 3, 4, 5, 6, 99},   // 0 viewer, between top and bottom
    {2, 4, 6, 99},            // 1 viewer at the top
    {1, 3, 5, 99},            // 2 viewer at the bottom
    {7, 8, 99},               // 3 viewer, page fits; start-up
    {9, 99},                  // 4 index page
    {10, 99},                 // 5 type chooser
    {11, 99},                 // 6 profile choices
    {12, 99},                 // 7 empty name field
    {14, 99},                 // 8 empty age field
    {15, 99},                 // 9 empty sex field
    {16, 99},                 // 10 personal data confirmation
    {17, 13, 99},             // 11 full field
    {17, 12, 13, 99},         // 12 name field partly filled
    {17, 14, 13, 99},         // 13 age field with one digit
    {99},                     // 14 unused
    {18, 99},                 // 15 introduction, results, paper prompt
    {19, 20, 22, 21, 23, 99}, // 16 question, skipping allowed
    {19, 20, 21, 23, 99},     // 17 question, skips used up
    {19, 20, 22, 21, 24, 25, 99},  // 18 changing an answer
    {19, 20, 21, 24, 25, 99},      // 19 changing an answer, skips used up
    {19, 20, 22, 21, 25, 99},      // 20 changing the first answer
    {19, 20, 21, 25, 99},          // 21 changing the first answer, skips used up
    {19, 20, 22, 21, 99},          // 22 the first question
    {26, 27, 99},             // 23 print again
    {28, 99},                 // 24 main menu
    {29, 30, 99},             // 25 end of assessment
    {34, 31, 32, 99},         // 26 browser, first page
    {33, 31, 32, 99},         // 27 browser, last page
    {33, 34, 31, 32, 99},     // 28 browser, in between
    {35, 36, 37, 99},         // 29 records menu
}};

namespace legend {
inline constexpr std::uint16_t ViewerMiddle = 0;
inline constexpr std::uint16_t ViewerTop = 1;
inline constexpr std::uint16_t ViewerBottom = 2;
inline constexpr std::uint16_t ViewerFits = 3;
inline constexpr std::uint16_t IndexPage = 4;
inline constexpr std::uint16_t TypeChooser = 5;
inline constexpr std::uint16_t ProfileChoices = 6;
inline constexpr std::uint16_t NameEmpty = 7;
inline constexpr std::uint16_t AgeEmpty = 8;
inline constexpr std::uint16_t SexEmpty = 9;
inline constexpr std::uint16_t PersonalDataConfirm = 10;
inline constexpr std::uint16_t FieldFull = 11;
inline constexpr std::uint16_t NamePartial = 12;
inline constexpr std::uint16_t AgePartial = 13;
inline constexpr std::uint16_t Ready = 15;
inline constexpr std::uint16_t Question = 16;
inline constexpr std::uint16_t QuestionNoSkips = 17;
inline constexpr std::uint16_t Review = 18;
inline constexpr std::uint16_t ReviewNoSkips = 19;
inline constexpr std::uint16_t ReviewFirst = 20;
inline constexpr std::uint16_t ReviewFirstNoSkips = 21;
inline constexpr std::uint16_t FirstQuestion = 22;
inline constexpr std::uint16_t PrintAgain = 23;
inline constexpr std::uint16_t MainMenu = 24;
inline constexpr std::uint16_t EndOfAssessment = 25;
inline constexpr std::uint16_t BrowserFirstPage = 26;
inline constexpr std::uint16_t BrowserLastPage = 27;
inline constexpr std::uint16_t BrowserMiddlePage = 28;
inline constexpr std::uint16_t RecordsMenu = 29;
}  // namespace legend

}  // namespace temperix
