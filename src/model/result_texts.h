#pragma once
#include <array>
#include <string_view>

#include "model/document_index.h"

namespace temperix {

// Each preference as the result screens name it, in score order E I S N T F P J.
inline constexpr std::array<std::string_view, 8> kPreferenceLabels{
    "Extroverted", "Introverted", "Sensing", "iNtuition", "Thinking", "Feeling", "Perception", "Judging"};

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
// Each line names its type first, in the type table's order.
static_assert([] {
  for (std::size_t i = 0; i < kTypeLineTable.size(); ++i)
    if (!kTypeLineTable[i].starts_with(kTypeNameTable[i + document_index::FirstType])) return false;
  return true;
}());

using TemperamentBlock = std::array<std::string_view, 9>;

// Title, then eight lines justified to 31 columns; NT, NF, SJ, SP.
inline constexpr std::array<TemperamentBlock, 4> kTemperamentBlocks{{
    {{
        "NT = Promethean Temperament    ",
        "Often  needs to feel competent.",
        "Keen  to  know, to learn and to",
        "improve,  and  inclined  to ask",
        "why  things  work  as  they do.",
        "Values    will,   self-control,",
        "intelligence  and a passion for",
        "knowing  that is seldom content",
        "with easy answers.             ",
    }},
    {{
        "NF = Apollonian Temperament    ",
        "Often  needs to feel authentic.",
        "Tends  to  seek self-actualisa-",
        "tion,   a  clear  identity  and",
        "unity in relationships, and may",
        "look  for  years  for  a  true,",
        "unique  self. Values meaningful",
        "relationships,   integrity  and",
        "the growth of others.          ",
    }},
    {{
        "SJ = Epimethean Temperament    ",
        "Often  needs  to  belong and to",
        "earn  that  belonging. Tends to",
        "be   duty-minded  and  to  take",
        "obligations  to  heart. Usually",
        "steadfast,  stable  and depend-",
        "able, very caring of others and",
        "loyal  to  what has been handed",
        "down.                          ",
    }},
    {{
        "SP = Dionysian Temperament     ",
        "Often  needs  to  be  free, not",
        "tied,  bound  or obligated, and",
        "enjoys action for its own sake.",
        "Tends  to cope well with crises",
        "and  risk,  and  to  be lively,",
        "optimistic,  cheerful  and full",
        "of fun.                        ",
        "                               ",
    }},
}};

// NT, NF, SJ in their document order; any other index SP.
constexpr const TemperamentBlock& temperament_block(unsigned temperament_index) {
  constexpr unsigned kFirst = document_index::FirstTemperament;
  return kTemperamentBlocks[temperament_index >= kFirst && temperament_index < kFirst + 3 ? temperament_index - kFirst
                                                                                         : 3];
}

}  // namespace temperix
