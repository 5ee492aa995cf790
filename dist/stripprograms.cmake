# Run by CPack on the staged packages before it packs them: strips the programs as Debian's
# dh_strip does, the compiler's notes in .comment and .note included, which a plain strip keeps.
file(GLOB programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_GLANCEWORK_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
