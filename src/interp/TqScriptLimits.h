#ifndef TQSCRIPT_LIMITS_H
#define TQSCRIPT_LIMITS_H
/* Limits of the script language that its parser and its tree walkers share.
   Plain C: the generated parser includes this header too. */

/* Levels of blocks, parentheses, index brackets and calls nested in one
   another; one more is a syntax error. */
#define TQSCRIPT_MAX_NESTING 256

/* Levels of a syntax tree; a deeper tree (a long chain of operators) refuses
   the script like a syntax error. */
#define TQSCRIPT_MAX_TREE_DEPTH 1024

#endif
