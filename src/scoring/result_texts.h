#pragma once
#include <array>
#include <string_view>

namespace temperix {

// Indexed by document index 1-16; 31 characters each.
inline constexpr std::array<std::string_view, 16> kTypeLineTable{
    "INTJ Scientist  (1% of pop.)   ",
    "INTP Architect  (1% of pop.)   ",
    "ENTJ Fieldmarshal  (5% of pop.)",
    "ENTP Inventor  (5% of pop.)    ",
    "INFJ Author  (1% of pop.)      ",
    "INFP Questor  (1% of pop.)     ",
    "ENFJ Pedagogue  (5% of pop.)   ",
    "ENFP Jounalist  (5% of pop.)   ",
    "ISTJ Trustee  (6% of pop.)     ",
    "ISFJ Conservator  (6% of pop.) ",
    "ESTJ Administrator  13% of pop.",
    "ESFJ Seller  (13% of pop.)     ",
    "ISTP Artisan  (6% of pop.)     ",
    "ISFP Artist  (6% of pop.)      ",
    "ESTP Promotor  (13% of pop.)   ",
    "ESFP Entertainer (13% of pop.) ",
};

using TemperamentBlock = std::array<std::string_view, 9>;

// Title, then eight lines justified to 31 columns; NT, NF, SJ, SP.
inline constexpr std::array<TemperamentBlock, 4> kTemperamentBlocks{{
    {{
        "NT = Promethean Temperament    ",
        "Must  be  competent.  Driven to",
        "improve,  to know and to learn,",
        "for  ever searching for the why",
        "of  the  universe. Values will,",
        "self-control, intelligence, and",
        "a  passion  for knowing that is",
        "never  quite  satisfied by easy",
        "answers.                       ",
    }},
    {{
        "NF = Apollonian Temperament    ",
        "Must  be authentic. Seeks self-",
        "actualization,   identity   and",
        "unity in relationships: a life-",
        "long  search  for  the true and",
        "unique  self. Values meaningful",
        "relationships,   integrity  and",
        "the  growth  of every person it",
        "meets.                         ",
    }},
    {{
        "SJ = Epimethean Temperament    ",
        "Must  belong, and earn that be-",
        "longing.  Bound,  obligated and",
        "duty-minded.  Steadfast, stable",
        "and dependable: the backbone of",
        "society,  very caring of others",
        "and  faithful  to what has been",
        "handed  on  from those who came",
        "before.                        ",
    }},
    {{
        "SP = Dionysian Temperament     ",
        "Must be free: never tied, bound",
        "or obligated. Action is its own",
        "end, not a means. Works best in",
        "crises  and  risk, where others",
        "freeze.  Exciting,  optimistic,",
        "cheerful,  generous and full of",
        "fun.                           ",
        "                               ",
    }},
}};

// 17 NT, 18 NF, 19 SJ, any other SP.
constexpr const TemperamentBlock& temperament_block(unsigned temperament_index) {
  return kTemperamentBlocks[temperament_index >= 17 && temperament_index <= 19 ? temperament_index - 17 : 3];
}

}  // namespace temperix
