# Read by cpack before it packs: the package's time stamps come from the
# changelog unless the caller gave SOURCE_DATE_EPOCH.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_VEDANOR_SOURCE_DATE_EPOCH}")
endif()
