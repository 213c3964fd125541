# Run by cpack on the staged files before the package is made: removes the
# .comment and .note sections from every ELF file, which strip keeps.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_WORDGUESS_OBJCOPY}" --remove-section=.comment
                            --remove-section=.note "${file}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${CPACK_WORDGUESS_OBJCOPY} failed on ${file}: ${status}")
    endif()
  endif()
endforeach()
