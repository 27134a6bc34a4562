# A long session through vemra-replay, every menu row in both snap states; under the
# sanitizers it is also the leak check of a long run.
add_test(NAME Soak.EveryMenuRowTwoThousandCommandsNoLeak
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/soak_test.sh $<TARGET_FILE:vemra-replay> ${PROJECT_SOURCE_DIR} 2000)
set_tests_properties(Soak.EveryMenuRowTwoThousandCommandsNoLeak PROPERTIES LABELS soak TIMEOUT 300)
