/* Ids of the shader texts that the program-building tests add to the real ones. */
#ifndef VELMORANT_PROGRAM_BUILD_IDS_H
#define VELMORANT_PROGRAM_BUILD_IDS_H

#define IDR_TEST_BROKEN_VERTEX 901
#define IDR_TEST_BROKEN_FRAGMENT 902
#define IDR_TEST_UNLINKED_VERTEX 903

#endif
