// The script language: programs of statements, user functions, blocks and
// expressions, as run from the script panel.
//
// The token numbers are fixed: named types in alphabetical order, then the
// literals. Every lexer rule, fragment or not, takes a number, so the lexer
// has no helper fragments beyond the three shapes of a number.
//
// No choice needs more than five tokens and none backtracks.
grammar TqScript;

options
{
    language = C;
    output = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    k = 5;
}

tokens
{
    ARRAY_SIZE;
    ARRAY_STMT;
    BLOCK;
    COND_EXP;
    DO_CYCLE;
    FOR_CYCLE;
    FUNC_DEF;
    FUNC_HDR;
    FUNC_VAR_DECL;
    GF_DATE;
    GF_DATETIME;
    GF_DOUBLE;
    GF_INT;
    GF_IPADDR;
    GF_MILLI;
    GF_SECOND;
    GF_TIME;
    GF_TOSTRING;
    IDENT_STMT;
    IF_COND;
    NOT;
    PROGRAM;
    QUESTION_MARK;
    STMT_ARRAY_ASSIGN;
    STMT_ASSIGN;
    STMT_DEBUG;
    STMT_DEFINED;
    STMT_EXIT;
    STMT_FIX;
    STMT_FREE;
    STMT_GOTO;
    STMT_LABEL;
    STMT_MINUS_MINUS_POST;
    STMT_MINUS_MINUS_PREF;
    STMT_PAUSE;
    STMT_PLUS_PLUS_POST;
    STMT_PLUS_PLUS_PREF;
    STMT_PRINT;
    STMT_RETURN;
    STMT_UNDEF;
    STMT_VAR;
    UNARY;
    USER_CALL;
    WHILE_CYCLE;
}

// Nesting: every block, parenthesis, index bracket and call is one level.
// The parser and everything that walks its tree recurse once per level, so
// a level past the limit is a syntax error, and the rest of the script is
// not parsed. A rule that opens a level closes it in its finally clause,
// which runs on errors too, so error recovery never leaves a level counted.
@parser::context
{
    ANTLR3_UINT32 levels;
    ANTLR3_UINT32 deepestLevel;
    ANTLR3_UINT32 statementOperators;
    ANTLR3_UINT32 mostOperators;
}

@parser::includes
{
#include "TqScriptLimits.h"
}

@parser::members
{
static ANTLR3_BOOLEAN tqScriptOpenLevel(pTqScriptParser ctx, ANTLR3_BOOLEAN* opened)
{
    if (ctx->levels >= TQSCRIPT_MAX_NESTING)
        return ANTLR3_FALSE;
    ++ctx->levels;
    if (ctx->levels > ctx->deepestLevel)
        ctx->deepestLevel = ctx->levels;
    *opened = ANTLR3_TRUE;
    return ANTLR3_TRUE;
}

// Past the limit the parser stops: it skips to the end of the input, so
// that every open rule ends at once without a further report. Recovering
// level by level would report and retry at every bracket that follows,
// which costs time with the depth for each of them.
static void tqScriptSkipToEnd(pTqScriptParser ctx)
{
    pANTLR3_INT_STREAM tokens = ctx->pParser->tstream->istream;
    tokens->seek(tokens, tokens->size(tokens));
}

// The runtime goes on after a failed predicate; a rule that opens a level
// leaves at once instead.
#define TQSCRIPT_LEAVE_ON_ERROR(exitLabel) if (HASEXCEPTION()) { tqScriptSkipToEnd(ctx); goto exitLabel; }

// An imaginary node over the node of a token that becomes the rule's root,
// as a rewrite to ^(TYPE token ...) builds it.
static pANTLR3_BASE_TREE tqScriptImaginaryRoot(pTqScriptParser ctx, pANTLR3_BASE_TREE root, ANTLR3_UINT32 type,
                                               const char* name, pANTLR3_COMMON_TOKEN token)
{
    pANTLR3_BASE_TREE_ADAPTOR adaptor = ctx->adaptor;
    pANTLR3_BASE_TREE node = (pANTLR3_BASE_TREE)adaptor->createTypeText(adaptor, type, (pANTLR3_UINT8)name);
    adaptor->addChild(adaptor, node, adaptor->create(adaptor, token));
    return (pANTLR3_BASE_TREE)adaptor->becomeRoot(adaptor, node, root);
}

static void tqScriptCloseLevel(pTqScriptParser ctx, ANTLR3_BOOLEAN opened)
{
    if (opened)
        --ctx->levels;
}

// The binary operators since the last statement began. No statement begins
// inside an expression, so the most of them bounds the operators of any
// one expression, and with that the operator levels of its tree.
static void tqScriptCountOperator(pTqScriptParser ctx)
{
    ++ctx->statementOperators;
    if (ctx->statementOperators > ctx->mostOperators)
        ctx->mostOperators = ctx->statementOperators;
}
}

@parser::apifuncs
{
    ctx->levels = 0;
    ctx->deepestLevel = 0;
    ctx->statementOperators = 0;
    ctx->mostOperators = 0;
}

// Blanks and comments go to the hidden channel, where the parser never
// sees them. A lexer that feeds the parser drops them instead (dropHidden):
// they would be made, kept and stepped over for nothing, and they are
// almost half of a script's tokens.
@lexer::context
{
    ANTLR3_BOOLEAN dropHidden;
}

@lexer::apifuncs
{
    ctx->dropHidden = ANTLR3_FALSE;
}

@lexer::members
{
#define TQSCRIPT_HIDE() if (ctx->dropHidden) { SKIP(); } else { LEXSTATE->channel = HIDDEN; }
}

// ---- program and statements ----

// A script runs whole or not at all: a token after the last statement that
// cannot begin another is an error, not the quiet end of the program.
program
    : stmt+ EOF -> ^(PROGRAM stmt+)
    ;

stmt
@init { ctx->statementOperators = 0; }
    : standart_stmt
    | func_stmt ';'!
    | user_func
    | for_stmt
    | while_stmt
    | do_stmt ';'!
    | block
    | if_stmt
    | operator_stmt
    ;

user_func
    : functionHeader block -> ^(FUNC_DEF functionHeader block)
    ;

functionHeader
    : 'function' IDENT '(' (declarator (',' declarator)*)? ')' -> ^(FUNC_HDR IDENT declarator*)
    ;

declarator
    : func_parameter -> ^(FUNC_VAR_DECL func_parameter)
    ;

func_parameter
    : func_parameter_type? IDENT
    | PARAM_MULTI
    ;

func_parameter_type
    : PARAM_IN
    | PARAM_IN_OUT
    | PARAM_OUT
    ;

if_stmt
    : 'if' '(' expression ')' b1=block ('else' b2=block)? -> ^(IF_COND expression $b1 $b2?)
    ;

for_stmt
    : 'for' '(' assign_or_var ';' expression ';' for_third ')' block
        -> ^(FOR_CYCLE assign_or_var expression for_third block)
    ;

while_stmt
    : 'while' '(' expression ')' block -> ^(WHILE_CYCLE expression block)
    ;

do_stmt
    : 'do' block 'while' '(' expression ')' -> ^(DO_CYCLE expression block)
    ;

for_third
    : assign_stmt
    | operator_stmt
    ;

block
@init { ANTLR3_BOOLEAN opened = ANTLR3_FALSE; }
    : '{' { tqScriptOpenLevel(ctx, &opened) }? { TQSCRIPT_LEAVE_ON_ERROR(ruleblockEx); } stmt* '}' -> ^(BLOCK stmt*)
    ;
    finally { tqScriptCloseLevel(ctx, opened); }

assign_or_var
    : vars_stmt
    | assign_stmt
    ;

standart_stmt
    : assign_stmt ';'!
    | return_stmt ';'!
    | vars_stmt ';'!
    | goto_stmt ';'!
    | label_stmt
    | exit_stmt ';'!
    | operator_stmt ';'!
    | pause_stmt ';'!
    | undef_stmt ';'!
    ;

operator_stmt
    : plus_plus_pref
    | minus_minus_pref
    | plus_plus_post
    | minus_minus_post
    ;

plus_plus_pref
    : PLUS_PLUS IDENT -> ^(STMT_PLUS_PLUS_PREF IDENT)
    ;

minus_minus_pref
    : MINIS_MINUS IDENT -> ^(STMT_MINUS_MINUS_PREF IDENT)
    ;

plus_plus_post
    : IDENT PLUS_PLUS -> ^(STMT_PLUS_PLUS_POST IDENT)
    ;

minus_minus_post
    : IDENT MINIS_MINUS -> ^(STMT_MINUS_MINUS_POST IDENT)
    ;

pause_stmt
    : 'pause' -> STMT_PAUSE
    ;

exit_stmt
    : 'exit' -> STMT_EXIT
    ;

label_stmt
    : IDENT ':' -> ^(STMT_LABEL IDENT)
    ;

goto_stmt
    : 'goto' IDENT -> ^(STMT_GOTO IDENT)
    ;

vars_stmt
    : 'var' var_decl (',' var_decl)* -> ^(STMT_VAR var_decl+)
    ;

undef_stmt
    : 'undef' IDENT (',' IDENT)* -> ^(STMT_UNDEF IDENT+)
    ;

return_stmt
    : 'return' expression? -> ^(STMT_RETURN expression?)
    ;

assign_stmt
    : ident_and_array assign_types expression -> ^(STMT_ASSIGN ident_and_array assign_types expression)
    ;

array_assign_stmt
    : IDENT ONLY_EQUAL '{' expression (',' expression)* '}' -> ^(STMT_ARRAY_ASSIGN IDENT expression+)
    ;

assign_types
    : ONLY_EQUAL
    | EQ_PLUS
    | EQ_MINUS
    | EQ_MUL
    | EQ_DIV
    | EQ_MOD
    ;

// ---- function-like forms ----

func_stmt
@init { ANTLR3_BOOLEAN opened = ANTLR3_FALSE; }
    : { tqScriptOpenLevel(ctx, &opened) }? { TQSCRIPT_LEAVE_ON_ERROR(rulefunc_stmtEx); } (gf_milli_stmt
    | gf_second_stmt
    | gf_time_stmt
    | gf_date_stmt
    | gf_datetime_stmt
    | gf_ip_stmt
    | gf_double_stmt
    | gf_int_stmt
    | gf_to_string
    | fix_stmt
    | free_stmt
    | defined_stmt
    | print_stmt
    | debug_stmt
    | call_stmt
    | array_size)
    ;
    finally { tqScriptCloseLevel(ctx, opened); }

gf_milli_stmt
    : 'milli' '(' expression ')' -> ^(GF_MILLI expression)
    ;

gf_second_stmt
    : 'second' '(' expression ')' -> ^(GF_SECOND expression)
    ;

gf_time_stmt
    : 'time' '(' expression ')' -> ^(GF_TIME expression)
    ;

gf_date_stmt
    : 'date' '(' expression ')' -> ^(GF_DATE expression)
    ;

gf_datetime_stmt
    : 'datetime' '(' expression ')' -> ^(GF_DATETIME expression)
    ;

gf_ip_stmt
    : 'ipaddr' '(' expression ')' -> ^(GF_IPADDR expression)
    ;

gf_double_stmt
    : 'float' '(' expression ')' -> ^(GF_DOUBLE expression)
    ;

gf_int_stmt
    : 'int' '(' expression ')' -> ^(GF_INT expression)
    ;

gf_to_string
    : 'tostring' '(' e1=expression ',' e2=expression ')'
        -> ^(GF_TOSTRING $e1 $e2)
    ;

fix_stmt
    : 'fix' '(' expression ')' -> ^(STMT_FIX expression)
    ;

free_stmt
    : 'free' '(' expression ')' -> ^(STMT_FREE expression)
    ;

defined_stmt
    : 'defined' '(' expression ')' -> ^(STMT_DEFINED expression)
    ;

print_stmt
    : 'print' '(' expression (',' expression)* ')' -> ^(STMT_PRINT expression+)
    ;

debug_stmt
    : 'debug' '(' expression (',' expression)* ')' -> ^(STMT_DEBUG expression+)
    ;

call_stmt
    : IDENT '(' (expression (',' expression)*)? ')' -> ^(USER_CALL IDENT expression*)
    ;

array_size
    : 'array_size' '(' IDENT ')' -> ^(ARRAY_SIZE IDENT)
    ;

// ---- variables ----

var_decl
    : empty_ident_and_array
    | assign_stmt
    | array_assign_stmt
    ;

// The most frequent rule, built without the runtime's rewrite streams:
// the tree of -> ^(IDENT_STMT IDENT array_tail?).
ident_and_array
    : id=IDENT! { root_0 = tqScriptImaginaryRoot(ctx, root_0, IDENT_STMT, "IDENT_STMT", $id); } array_tail?
    ;

array_tail
@init { ANTLR3_BOOLEAN opened = ANTLR3_FALSE; }
    : '[' { tqScriptOpenLevel(ctx, &opened) }? { TQSCRIPT_LEAVE_ON_ERROR(rulearray_tailEx); } simple_expression? ']' -> ^(ARRAY_STMT simple_expression?)
    ;
    finally { tqScriptCloseLevel(ctx, opened); }

empty_ident_and_array
    : IDENT empty_array_tail? -> ^(IDENT_STMT IDENT empty_array_tail?)
    ;

empty_array_tail
    : '[' NUMBER? ']' -> ^(ARRAY_STMT NUMBER?)
    ;

// ---- expressions ----

expression
    : comp (OR^ comp { tqScriptCountOperator(ctx); })*
    ;

comp
    : mult ((AND | ONLY_PLUS | ONLY_MINUS | ONLY_POWER)^ mult { tqScriptCountOperator(ctx); })*
    ;

mult
    : unaryExp ((BIT_AND | BIT_OR | EQUAL | NOT_EQUAL | GREATER | GREATER_OR_EQUAL | LESS | LESS_OR_EQUAL
                | ONLY_MUL | ONLY_DIV | ONLY_MOD | REGEXP | SUBST | WILDCMP)^ unaryExp { tqScriptCountOperator(ctx); })*
    ;

unaryExp
    : ONLY_MINUS atom -> ^(UNARY atom)
    | '!' atom -> ^(NOT atom)
    | atom
    ;

atom
@init { ANTLR3_BOOLEAN opened = ANTLR3_FALSE; }
    : ident_and_array
    | NUMBER
    | STRINGS
    | COMA_STRINGS
    | func_stmt
    | '('! { tqScriptOpenLevel(ctx, &opened) }? { TQSCRIPT_LEAVE_ON_ERROR(ruleatomEx); } expression ')'!
    ;
    finally { tqScriptCloseLevel(ctx, opened); }

simple_expression
    : simple_comp (OR^ simple_comp { tqScriptCountOperator(ctx); })*
    ;

simple_comp
    : simple_mult ((AND | ONLY_PLUS | ONLY_MINUS | ONLY_POWER)^ simple_mult { tqScriptCountOperator(ctx); })*
    ;

simple_mult
    : simple_unaryExp ((BIT_AND | BIT_OR | EQUAL | NOT_EQUAL | GREATER | GREATER_OR_EQUAL | LESS
                       | LESS_OR_EQUAL | ONLY_MUL | ONLY_DIV | ONLY_MOD | REGEXP | SUBST | WILDCMP)^ simple_unaryExp
                       { tqScriptCountOperator(ctx); })*
    ;

simple_unaryExp
    : ONLY_MINUS simple_atom -> ^(UNARY simple_atom)
    | '!' simple_atom -> ^(NOT simple_atom)
    | simple_atom
    ;

simple_atom
@init { ANTLR3_BOOLEAN opened = ANTLR3_FALSE; }
    : IDENT
    | NUMBER
    | STRINGS
    | COMA_STRINGS
    | '('! { tqScriptOpenLevel(ctx, &opened) }? { TQSCRIPT_LEAVE_ON_ERROR(rulesimple_atomEx); } simple_expression ')'!
    ;
    finally { tqScriptCloseLevel(ctx, opened); }

// ---- lexer ----

AND : '&&' ;
BIT_AND : '&' ;
BIT_OR : '|' ;
EQUAL : '==' ;
EQ_DIV : '/=' ;
EQ_MINUS : '-=' ;
EQ_MOD : '%=' ;
EQ_MUL : '*=' ;
EQ_PLUS : '+=' ;
GREATER : '>' ;
GREATER_OR_EQUAL : '>=' ;
LESS : '<' ;
LESS_OR_EQUAL : '<=' ;
MINIS_MINUS : '--' ;
NOT_EQUAL : '!=' ;
ONLY_DIV : '/' ;
ONLY_DOT : '.' ;
ONLY_EQUAL : '=' ;
ONLY_MINUS : '-' ;
ONLY_MOD : '%' ;
ONLY_MUL : '*' ;
ONLY_PLUS : '+' ;
ONLY_POWER : '^' ;
OR : '||' ;
PARAM_IN : 'IN' ;
PARAM_IN_OUT : 'IN/OUT' ;
PARAM_MULTI : '...' ;
PARAM_OUT : 'OUT' ;
PLUS_PLUS : '++' ;
REGEXP : '=~' ;
SUBST : '~' ;
TWO_COM : '::' ;
WILDCMP : '~~' ;

NUMBER
    : HEX_DIGITS
    | DOUBLE
    ;

fragment HEX_DIGITS
    : '0x' ('0'..'9' | 'a'..'f' | 'A'..'F')+
    ;

fragment DOUBLE
    : ('0'..'9')+ ('.' ('0'..'9')*)*
    ;

// A shape of the number tokens that no token uses.
fragment OTHER_HEX_DIGITS
    : '#' ('0'..'9' | 'a'..'f' | 'A'..'F')+
    ;

IDENT
    : ('$' | '_' | 'a'..'z' | 'A'..'Z') ('a'..'z' | 'A'..'Z' | '_' | '.' | NUMBER)*
    ;

STRINGS
    : '"' (~'"')* '"'
    ;

COMA_STRINGS
    : '\'' (~'\'')* '\''
    ;

COMMENT
    : '/*' (options { greedy = false; } : .)* '*/' { TQSCRIPT_HIDE(); }
    ;

// The line break belongs to the comment; the last line of a file may end
// without one.
LINE_COMMENT
    : '//' (~('\n' | '\r'))* ('\r'? '\n')? { TQSCRIPT_HIDE(); }
    ;

WS
    : (' ' | '\t' | '\n' | '\r\n')+ { TQSCRIPT_HIDE(); }
    ;
