# Run by cpack between the install into its staging folder and the packing.
# Strips the program as dh_strip does and gives every file and folder the
# source date, so that nothing in the package depends on when it was built.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${staged}/*/${CPACK_VEDANOR_GAMESDIR}/vedanor")
if(NOT programs)
  message(FATAL_ERROR "no ${CPACK_VEDANOR_GAMESDIR}/vedanor under ${staged}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_VEDANOR_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND find "${staged}" -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
                COMMAND_ERROR_IS_FATAL ANY)
