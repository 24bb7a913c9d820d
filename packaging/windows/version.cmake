# The version of the Windows edition, from the changelog's first line.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^vedanor \\(([0-9]+)\\.([0-9]+)\\.([0-9]+)\\)")
  message(FATAL_ERROR "packaging/changelog: no version on its first line")
endif()
set(VEDANOR_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
set(VEDANOR_VERSION_QUAD ${VEDANOR_VERSION}.0)
set(VEDANOR_VERSION_COMMAS ${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0)
set(VEDANOR_VERSION ${VEDANOR_VERSION} PARENT_SCOPE)
