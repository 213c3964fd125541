# Adding words, driven through pipes and a pseudo-terminal.
wordguess_test(add_word_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/add_word_e2e_test.cpp)
