# The web page that tests/web drives, built with emscripten into web/ of
# this build (scripts/build_web.sh). Included from the top directory, after
# the DOS programs: of the commands that are ready, Ninja (1.11) starts the
# one written first, so the page's build, which compiles its own 99 sources,
# starts as soon as what it needs is there and goes on beside the rest,
# instead of after everything (30 s less on two cores).
set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/web)
# The page's module carries this build's DOS program that presents art.
set(web_art_program_dir "")
set(web_art_program_target "")
if(TARGET art_program_files)
  set(web_art_program_dir ${CMAKE_BINARY_DIR}/dos)
  set(web_art_program_target art_program_files)
endif()
# Always run: the page's own build (scripts/build_web.sh) is incremental.
add_custom_target(web_page ALL
    COMMAND ${CMAKE_COMMAND} -E env
            ANSILOADER_EMBED_PSF_FONT=$<TARGET_FILE:embed_psf_font>
            ANSILOADER_ART_PROGRAM_DIR=${web_art_program_dir}
            ANSILOADER_WEB_WORK=${CMAKE_BINARY_DIR}/web-work
            ${CMAKE_SOURCE_DIR}/scripts/build_web.sh ${WEB_PAGE_DIR}
    DEPENDS embed_psf_font ${web_art_program_target}
    COMMENT "Building the web page"
    VERBATIM)
