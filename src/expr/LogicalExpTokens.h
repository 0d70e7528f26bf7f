#pragma once
// The token types of the search-expression language, as the generated parser
// defines them. The evaluator and saved knowledge of users' expressions rely
// on these numbers, so a change of the grammar that moves one fails to build.

#include "LogicalExpParser.h"

#include <cstdint>

namespace LogicalExpTokenPin
{

struct Pin
{
    int Generated;
    int Expected;
};

constexpr Pin PINS[] = {
    {LE_AND, 4},           {LE_BIT_AND, 5},      {LE_BIT_OR, 6},       {LE_COMA_STRINGS, 7},
    {LE_COMMENT, 8},       {LE_DIGIT, 9},        {LE_DOUBLE, 10},      {LE_EQUAL, 11},
    {LE_EQ_DIV, 12},       {LE_EQ_MINUS, 13},    {LE_EQ_MOD, 14},      {LE_EQ_MUL, 15},
    {LE_EQ_PLUS, 16},      {LE_GF_DATE, 17},     {LE_GF_DATETIME, 18}, {LE_GF_DOUBLE, 19},
    {LE_GF_INT, 20},       {LE_GF_IPADDR, 21},   {LE_GF_MILLI, 22},    {LE_GF_SECOND, 23},
    {LE_GF_TIME, 24},      {LE_GF_TOSTRING, 25}, {LE_GREATER, 26},     {LE_GREATER_OR_EQUAL, 27},
    {LE_HEX_DIGITS, 28},   {LE_IDENT, 29},       {LE_LESS, 30},        {LE_LESS_OR_EQUAL, 31},
    {LE_LINE_COMMENT, 32}, {LE_NOT, 33},         {LE_NOT_EQUAL, 34},   {LE_NUMBER, 35},
    {LE_ONLY_DIV, 36},     {LE_ONLY_MINUS, 37},  {LE_ONLY_MOD, 38},    {LE_ONLY_MUL, 39},
    {LE_ONLY_PLUS, 40},    {LE_ONLY_POWER, 41},  {LE_OR, 42},          {LE_OTHER_HEX_DIGITS, 43},
    {LE_REGEXP, 44},       {LE_STMT_DEBUG, 45},  {LE_STMT_NOT, 46},    {LE_STMT_PRINT, 47},
    {LE_STRINGS, 48},      {LE_SUBST, 49},       {LE_UNARY, 50},       {LE_USER_CALL, 51},
    {LE_WILDCMP, 52},      {LE_WS, 53},          {T__54, 54},          {T__55, 55},
    {T__56, 56},           {T__57, 57},          {T__58, 58},          {T__59, 59},
    {T__60, 60},           {T__61, 61},          {T__62, 62},          {T__63, 63},
    {T__64, 64},           {T__65, 65},          {T__66, 66},          {T__67, 67},
    {T__68, 68},
};

constexpr bool pinned()
{
    for (const Pin& p : PINS)
        if (p.Generated != p.Expected) return false;
    return sizeof(PINS) / sizeof(PINS[0]) == 65;
}

static_assert(pinned(), "the grammar's token numbers moved");

} // namespace LogicalExpTokenPin

// Names for the unnamed literal tokens.
constexpr int LE_LIT_NOT = 54;    // "!"
constexpr int LE_LIT_LPAREN = 55; // "("
constexpr int LE_LIT_RPAREN = 56; // ")"
constexpr int LE_LIT_COMMA = 57;  // ","

// The six comparisons: ==, !=, >, >=, <, <=.
constexpr bool LogicalExpIsComparison(uint32_t type)
{
    return type == LE_EQUAL || type == LE_NOT_EQUAL || type == LE_GREATER || type == LE_GREATER_OR_EQUAL ||
           type == LE_LESS || type == LE_LESS_OR_EQUAL;
}

// The operators that compute a number: &, |, +, -, *, /, %, ^.
constexpr bool LogicalExpIsArithmetic(uint32_t type)
{
    return type == LE_BIT_AND || type == LE_BIT_OR || type == LE_ONLY_PLUS || type == LE_ONLY_MINUS ||
           type == LE_ONLY_MUL || type == LE_ONLY_DIV || type == LE_ONLY_MOD || type == LE_ONLY_POWER;
}

// The text matches: ~, ~~, =~.
constexpr bool LogicalExpIsTextMatch(uint32_t type)
{
    return type == LE_SUBST || type == LE_WILDCMP || type == LE_REGEXP;
}

// Every binary operator of the tree.
constexpr bool LogicalExpIsBinary(uint32_t type)
{
    return type == LE_AND || type == LE_OR || LogicalExpIsComparison(type) || LogicalExpIsArithmetic(type) ||
           LogicalExpIsTextMatch(type);
}
