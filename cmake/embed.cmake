# Files assembled into the program as they are (.incbin), so the build needs no
# generator program. Each file is the symbol `<symbol>` followed by its bytes,
# with their count in `<symbol>_size`.

# kv_embed_append(<asm_var> <externs_var> <symbol> <path>): adds one file to an
# assembler text, and its C++ declarations to a text of externs.
function(kv_embed_append asm_var externs_var symbol path)
  string(APPEND ${asm_var}
    "    .balign 8\n    .globl ${symbol}_size\n${symbol}_size:\n    .quad ${symbol}_end - ${symbol}\n"
    "    .globl ${symbol}\n${symbol}:\n    .incbin \"${path}\"\n${symbol}_end:\n")
  string(APPEND ${externs_var}
    "extern \"C\" const char ${symbol}[];\nextern \"C\" const std::uint64_t ${symbol}_size;\n")
  set(${asm_var} "${${asm_var}}" PARENT_SCOPE)
  set(${externs_var} "${${externs_var}}" PARENT_SCOPE)
endfunction()

# kv_embed_objects(<target> <file> <asm_text> <paths>): writes the assembler file
# and makes it the object library <target>. Editing an embedded file
# re-assembles it; the assembler gets no C++ warning flags, hence a library of
# its own.
function(kv_embed_objects target file asm_text paths)
  file(CONFIGURE OUTPUT "${file}"
       CONTENT "    .section .rodata\n${asm_text}    .section .note.GNU-stack,\"\",@progbits\n" @ONLY)
  set_source_files_properties("${file}" PROPERTIES OBJECT_DEPENDS "${paths}")
  add_library(${target} OBJECT "${file}")
endfunction()
