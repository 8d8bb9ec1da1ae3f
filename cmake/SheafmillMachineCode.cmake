# A link-time optimised build's objects carry the compiler's intermediate code beside their
# machine code, for the program's link alone; a user's linker that finds it optimises the whole
# library again at every link of theirs. sheafmill_install_machine_code(TARGET...) strips it from
# the installed archives of these static library targets, after they are installed.
function(sheafmill_install_machine_code)
    foreach(library ${ARGN})
        install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" -R .gnu.lto_* -R .gnu.debuglto_*
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${library}>\"
                          COMMAND_ERROR_IS_FATAL ANY)")
    endforeach()
endfunction()
