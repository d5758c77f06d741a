# kv_write_desktop_entry(<template> <output> <program> <description>): the menu
# entry for a program at <program>, an absolute path. Exec quotes the path
# when it holds a character the entry's command line reserves (a space, a
# quote, a dollar sign...), and escapes what must be escaped inside the quotes
# and then again for the entry's string value; a % is doubled.
function(kv_write_desktop_entry template output program description)
  set(exec "${program}")
  if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`]|\\[")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
    # The whole value is a string of the entry, whose own escape is the backslash.
    string(REPLACE "\\" "\\\\" exec "${exec}")
  endif()
  string(REPLACE "%" "%%" exec "${exec}")
  set(KV_DESKTOP_EXEC "${exec}")
  set(KV_DESCRIPTION "${description}")
  configure_file("${template}" "${output}" @ONLY)
endfunction()

# As a script: cmake -DTEMPLATE=… -DOUTPUT=… -DPROGRAM=… -DDESCRIPTION=… -P desktop-entry.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kv_write_desktop_entry("${TEMPLATE}" "${OUTPUT}" "${PROGRAM}" "${DESCRIPTION}")
endif()
