// The search-expression language: logical expressions over record fields,
// as typed into the quick search, the find dialog, filters and highlights.
// Entered at expression_rule; parse (with its end-of-input check) is kept
// for completeness only.
grammar LogicalExp;

options
{
    language = C;
    output = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
}

tokens
{
    LE_GF_DATE;
    LE_GF_DATETIME;
    LE_GF_DOUBLE;
    LE_GF_INT;
    LE_GF_IPADDR;
    LE_GF_MILLI;
    LE_GF_SECOND;
    LE_GF_TIME;
    LE_GF_TOSTRING;
    LE_NOT;
    LE_STMT_DEBUG;
    LE_STMT_NOT;
    LE_STMT_PRINT;
    LE_UNARY;
    LE_USER_CALL;
}

// Nesting: every bracket, call and function argument enters expression
// once more. 1099 characters hold at most 549 closed levels, so a deeper
// text is a syntax error in any case; stopping there keeps the error
// recovery, which costs time with the depth of every level it unwinds, short.
@parser::context
{
    ANTLR3_UINT32 nesting;
}

@parser::apifuncs
{
    ctx->nesting = 0;
}

parse
    : expression EOF
    ;

expression
    : { ctx->nesting < 549 }? { ++ctx->nesting; } expression_rule { --ctx->nesting; }
    ;

expression_rule
    : comp (LE_OR^ comp)*
    ;

comp
    : mult ((LE_AND | LE_BIT_AND | LE_BIT_OR | LE_ONLY_MINUS | LE_ONLY_PLUS | LE_ONLY_POWER)^ mult)*
    ;

mult
    : unaryExp ((LE_EQUAL | LE_GREATER | LE_GREATER_OR_EQUAL | LE_LESS | LE_LESS_OR_EQUAL | LE_NOT_EQUAL
                | LE_ONLY_DIV | LE_ONLY_MOD | LE_ONLY_MUL | LE_REGEXP | LE_SUBST | LE_WILDCMP)^ unaryExp)*
    ;

unaryExp
    : LE_ONLY_MINUS atom -> ^(LE_UNARY atom)
    | '!' atom -> ^(LE_NOT atom)
    | atom
    ;

atom
    : func_stmt
    | LE_IDENT
    | LE_NUMBER
    | LE_STRINGS
    | LE_COMA_STRINGS
    | '(' expression ')' -> expression
    ;

func_stmt
    : call_stmt
    | print_stmt
    | debug_stmt
    | gf_milli_stmt
    | gf_second_stmt
    | gf_time_stmt
    | gf_date_stmt
    | gf_datetime_stmt
    | gf_ip_stmt
    | gf_double_stmt
    | gf_int_stmt
    | gf_to_string
    ;

gf_milli_stmt
    : 'milli' '(' expression ')' -> ^(LE_GF_MILLI expression)
    ;

gf_second_stmt
    : 'second' '(' expression ')' -> ^(LE_GF_SECOND expression)
    ;

gf_time_stmt
    : 'time' '(' expression ')' -> ^(LE_GF_TIME expression)
    ;

gf_date_stmt
    : 'date' '(' expression ')' -> ^(LE_GF_DATE expression)
    ;

gf_datetime_stmt
    : 'datetime' '(' expression ')' -> ^(LE_GF_DATETIME expression)
    ;

gf_ip_stmt
    : 'ipaddr' '(' expression ')' -> ^(LE_GF_IPADDR expression)
    ;

gf_double_stmt
    : 'float' '(' expression ')' -> ^(LE_GF_DOUBLE expression)
    ;

gf_int_stmt
    : 'int' '(' expression ')' -> ^(LE_GF_INT expression)
    ;

gf_to_string
    : 'tostring' '(' expression ',' expression ')' -> ^(LE_GF_TOSTRING expression expression)
    ;

print_stmt
    : 'gui.print' '(' expression (',' expression)* ')' -> ^(LE_STMT_PRINT expression+)
    ;

debug_stmt
    : 'gui.debug' '(' expression (',' expression)* ')' -> ^(LE_STMT_DEBUG expression+)
    ;

call_stmt
    : LE_IDENT '(' (expression (',' expression)*)? ')' -> ^(LE_USER_CALL LE_IDENT expression*)
    ;

// ---- lexer ----

LE_AND : '&&' ;
LE_BIT_AND : '&' ;
LE_BIT_OR : '|' ;
LE_EQUAL : '==' ;
LE_EQ_DIV : '/=' ;
LE_EQ_MINUS : '-=' ;
LE_EQ_MOD : '%=' ;
LE_EQ_MUL : '*=' ;
LE_EQ_PLUS : '+=' ;
LE_GREATER : '>' ;
LE_GREATER_OR_EQUAL : '>=' ;
LE_LESS : '<' ;
LE_LESS_OR_EQUAL : '<=' ;
LE_NOT_EQUAL : '!=' ;
LE_ONLY_DIV : '/' ;
LE_ONLY_MINUS : '-' ;
LE_ONLY_MOD : '%' ;
LE_ONLY_MUL : '*' ;
LE_ONLY_PLUS : '+' ;
LE_ONLY_POWER : '^' ;
LE_OR : '||' ;
LE_REGEXP : '=~' ;
LE_SUBST : '~' ;
LE_WILDCMP : '~~' ;

LE_IDENT
    : ('a'..'z' | 'A'..'Z' | '_') ('a'..'z' | 'A'..'Z' | '0'..'9' | '_')*
    ;

LE_NUMBER
    : LE_HEX_DIGITS
    | LE_DOUBLE
    ;

fragment LE_HEX_DIGITS
    : '0x' ('0'..'9' | 'a'..'f' | 'A'..'F')+
    ;

fragment LE_DOUBLE
    : ('0'..'9')+ ('.' ('0'..'9')*)*
    ;

fragment LE_DIGIT
    : ('0'..'9')*
    ;

fragment LE_OTHER_HEX_DIGITS
    : '#' ('0'..'9' | 'a'..'f' | 'A'..'F')+
    ;

LE_STRINGS
    : '"' (~'"')* '"'
    ;

LE_COMA_STRINGS
    : '\'' (~'\'')* '\''
    ;

LE_COMMENT
    : '/*' (options { greedy = false; } : .)* '*/' { $channel = HIDDEN; }
    ;

LE_LINE_COMMENT
    : '//' (~('\n' | '\r'))* ('\n' | '\r\n') { $channel = HIDDEN; }
    ;

LE_WS
    : (' ' | '\t' | '\n' | '\r\n')+ { $channel = HIDDEN; }
    ;
