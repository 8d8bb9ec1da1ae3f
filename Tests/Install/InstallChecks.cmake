# What the install tests' scripts share: run(COMMAND...) runs a command and fails with its output
# when it fails; has_intermediate_code(ARCHIVE RESULT) tells (through OBJDUMP) whether an archive
# holds the intermediate code of link-time optimisation.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed:\n${output}")
    endif()
endfunction()

function(has_intermediate_code archive result)
    execute_process(COMMAND ${OBJDUMP} -h ${archive} OUTPUT_VARIABLE sections
                    COMMAND_ERROR_IS_FATAL ANY)
    if(sections MATCHES "\\.gnu\\.lto_")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
