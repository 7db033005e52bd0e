# The Windows build's run of the member's journey (e2e_user_journey.sh --wine): the program
# under wine64 in a view of the build's Wine prefix, driven by xdotool on a screen of its own,
# against a community database of its own, checked row by row afterwards; screenshots in
# test-artifacts/e2e-wine.
add_test(NAME e2e_user_journey_wine
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e_user_journey.sh --wine ${CMAKE_BINARY_DIR}/wine $<TARGET_FILE:quenbo>
                 ${QUENBO_DB_PORT} ${QUENBO_DB_USER} ${QUENBO_DB_PASSWORD} ${QUENBO_STATS_SITE_ID}
                 ${QUENBO_IP_PAGE_URL} ${CMAKE_BINARY_DIR}/test-artifacts/e2e-wine)
set_tests_properties(e2e_user_journey_wine PROPERTIES LABELS "windows;system" TIMEOUT 600 SKIP_RETURN_CODE 77
                     RUN_SERIAL TRUE)
