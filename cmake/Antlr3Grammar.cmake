# A grammar is compiled by the antlr3 tool into the build tree; the generated
# C is a target of its own, built without the project's warnings and with
# SYSTEM headers.
find_program(ANTLR3_TOOL antlr3 REQUIRED)
find_library(ANTLR3C_LIBRARY antlr3c REQUIRED)

# antlr3_grammar(TARGET GRAMMAR NAME OUTDIR): the lexer and parser of
# GRAMMAR (NAMELexer.c, NAMEParser.c) as the static C library TARGET.
function(antlr3_grammar target grammar name outdir)
  set(sources ${outdir}/${name}Lexer.c ${outdir}/${name}Parser.c)
  # Run beside the grammar with its bare file name: the recognisers report
  # that name as their grammar's.
  get_filename_component(grammar_dir ${grammar} DIRECTORY)
  get_filename_component(grammar_file ${grammar} NAME)
  add_custom_command(
    OUTPUT ${sources} ${outdir}/${name}Lexer.h ${outdir}/${name}Parser.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    # The tool's "template error ... null.attributes" warnings are harmless;
    # its output goes to a log that is shown only when the tool fails.
    COMMAND sh -c "\"$0\" -o \"$1\" \"$2\" > \"$1/antlr3.log\" 2>&1 || { cat \"$1/antlr3.log\"; exit 1; }"
            ${ANTLR3_TOOL} ${outdir} ${grammar_file}
    WORKING_DIRECTORY ${grammar_dir}
    DEPENDS ${grammar}
    COMMENT "Generating the lexer and parser of ${name}"
    VERBATIM)
  add_library(${target} STATIC ${sources})
  set_source_files_properties(${sources} PROPERTIES LANGUAGE C GENERATED TRUE)
  target_compile_options(${target} PRIVATE -w)
  # The generated lexer and parser define the same macros (their own names
  # of the token stream's calls); one unit each keeps them apart.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${target} SYSTEM PUBLIC ${outdir})
  target_link_libraries(${target} PUBLIC ${ANTLR3C_LIBRARY})
endfunction()
