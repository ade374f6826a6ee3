# One place for the warning flags, applied to our own targets only.
function(tavelin_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        -Wcast-align -Wformat=2 -Wimplicit-fallthrough -Wmissing-declarations)
    if(TAVELIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
