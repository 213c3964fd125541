# Debian's compiler and linker flags, as a package build uses them: fortify,
# stack protector, relro and (with hardening=+all, unless the caller chose)
# bindnow.  dpkg-buildflags runs in the source folder, so its
# -ffile-prefix-map turns the source path into "." and the build does not
# depend on the folder it was made in.
if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  set(ENV{DEB_BUILD_MAINT_OPTIONS} hardening=+all)
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND dpkg-buildflags --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status}): install dpkg-dev")
  endif()
  message(STATUS "dpkg-buildflags ${kind}: ${flags}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL LDFLAGS)
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
# A build folder outside the sources is left out of the objects as well.
add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
