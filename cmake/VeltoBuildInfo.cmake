# Names this build: the project's version and the commit the sources are checked out at, for the program's
# about section and for the release in its software-centre metadata. Run at every build (cmake -P), so a new
# commit or an edit is named without configuring again; each output is rewritten only when it changes, so
# an unchanged build recompiles nothing.
#   -DSOURCE_DIR= -DVERSION= -DBUILD= (a packager's own name, else empty) -DHEADER= -DMETAINFO_IN=
#   -DMETAINFO= [-DSCREENSHOT_URL=]
set(VELTO_VERSION "${VERSION}")
set(VELTO_BUILD "${BUILD}")
set(VELTO_RELEASE_DATE "")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
    if(NOT VELTO_BUILD)
        execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --always --tags --dirty
            OUTPUT_VARIABLE VELTO_BUILD OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%cs
        OUTPUT_VARIABLE VELTO_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
# Outside a checkout the build is unknown, shown as "?"; the release is dated by the build itself (or by
# SOURCE_DATE_EPOCH, which makes a packaged build reproducible).
if(NOT VELTO_RELEASE_DATE)
    string(TIMESTAMP VELTO_RELEASE_DATE "%Y-%m-%d" UTC)
endif()

file(CONFIGURE OUTPUT "${HEADER}" CONTENT [[
#pragma once
// Written at build time by cmake/VeltoBuildInfo.cmake.
#define VELTO_VERSION "@VELTO_VERSION@"
#define VELTO_BUILD "@VELTO_BUILD@"
]] @ONLY)

# The screenshot is the main window as the UI smoke test saves it; the metadata can only name it by a web
# address, so it is named when the place it is published at is given.
set(VELTO_SCREENSHOTS "")
if(SCREENSHOT_URL)
    set(VELTO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The main window</caption>
      <image>${SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>
")
endif()
configure_file("${METAINFO_IN}" "${METAINFO}" @ONLY)
