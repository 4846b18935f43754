# Warnings every target of the project is built with. CI turns them into errors.
option(VELMORA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(velmora_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VELMORA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
