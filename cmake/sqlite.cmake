# SQLite 3.40.0, built from sqlite.org's amalgamation (scripts/install-deps
# fetches it into .deps/sqlite). The options are the system library's that
# the program needs, with the lookaside allocator on and no global memory
# counters. One thread owns every connection (connections are opened
# without their own lock), so the library keeps only its global locks.
set(CORVANE_SQLITE_DIR ${PROJECT_SOURCE_DIR}/.deps/sqlite)
if(NOT EXISTS ${CORVANE_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "SQLite's source is missing from ${CORVANE_SQLITE_DIR}: run scripts/install-deps")
endif()
# Changes to the source, each by replacing a piece of it that must be there.
file(READ ${CORVANE_SQLITE_DIR}/sqlite3.c CORVANE_SQLITE_SOURCE)
function(corvane_sqlite_patch what from to)
  string(FIND "${CORVANE_SQLITE_SOURCE}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "SQLite's ${what} is not where cmake/sqlite.cmake expects it")
  endif()
  string(REPLACE "${from}" "${to}" patched "${CORVANE_SQLITE_SOURCE}")
  set(CORVANE_SQLITE_SOURCE "${patched}" PARENT_SCOPE)
endfunction()
# A write-ahead log frame's checksum ran as one chain of dependent additions,
# two words a step, over every page a commit writes (a game's hundred). A
# step is linear in the two sums, so 64 steps are a dot product of their
# 128 words with Fibonacci numbers (F(128-i) into the second sum, F(127-i)
# into the first) plus the sums times F(127), F(128) and F(129): the same
# values mod 2^32, in products that vectorize. The other byte order stays.
corvane_sqlite_patch("log checksum blocks" "static void walChecksumBytes(
  int nativeCksum," "#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones(\"avx2\",\"default\")))
#endif
static void walChecksumNative(const u32 *aData, const u32 *aEnd, u32 *pS1, u32 *pS2){
  enum { nStep = 64, nWord = 2*nStep };
  u32 f[nWord+1];  /* f[i] is F(nWord-i) */
  u32 s1 = *pS1, s2 = *pS2;
  int i;
  if( aEnd-aData>=nWord ){
    f[nWord] = 0;
    f[nWord-1] = 1;
    for(i=nWord-2; i>=0; i--) f[i] = f[i+1] + f[i+2];
  }
  while( aEnd-aData>=nWord ){
    u32 t1 = 0, t2 = 0, n1;
    for(i=0; i<nWord; i++){
      t1 += f[i+1]*aData[i];
      t2 += f[i]*aData[i];
    }
    n1 = f[1]*s1 + f[0]*s2 + t1;
    s2 = f[0]*s1 + (f[0]+f[1])*s2 + t2;
    s1 = n1;
    aData += nWord;
  }
  while( aData<aEnd ){
    s1 += aData[0] + s2;
    s2 += aData[1] + s1;
    aData += 2;
  }
  *pS1 = s1;
  *pS2 = s2;
}
static void walChecksumBytes(
  int nativeCksum,")
corvane_sqlite_patch("log checksum's native loop" "  if( nativeCksum ){
    do {
      s1 += *aData++ + s2;
      s2 += *aData++ + s1;
    }while( aData<aEnd );
  }else{" "  if( nativeCksum ){
    walChecksumNative(aData, aEnd, &s1, &s2);
  }else{")
# An UPDATE that sets a few columns of a wide row (a player's 149) decoded every
# other column into a register and encoded it again: about 70 % of the
# statement's cost. The new record is now spliced from the old one's bytes
# (cmake/sqlite_splice_*.c say how; the record is the same, byte for byte).
file(READ ${PROJECT_SOURCE_DIR}/cmake/sqlite_splice_vdbe.c CORVANE_SPLICE_VDBE)
file(READ ${PROJECT_SOURCE_DIR}/cmake/sqlite_splice_update.c CORVANE_SPLICE_UPDATE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/cmake/sqlite_splice_vdbe.c ${PROJECT_SOURCE_DIR}/cmake/sqlite_splice_update.c)
corvane_sqlite_patch("opcode list" "#define OP_Abortable     186
" "#define OP_Abortable     186
#define OP_SpliceCheck   187
")
corvane_sqlite_patch("opcode properties" "/* 184 */ 0x00, 0x00, 0x00,}" "/* 184 */ 0x00, 0x00, 0x00, 0x01,}")
corvane_sqlite_patch("opcode names" "    /* 186 */ \"Abortable\"        OpHelp(\"\"),
  };" "    /* 186 */ \"Abortable\"        OpHelp(\"\"),
    /* 187 */ \"SpliceCheck\"      OpHelp(\"\"),
  };")
corvane_sqlite_patch("the engine" "SQLITE_PRIVATE int sqlite3VdbeExec(
  Vdbe *p" "${CORVANE_SPLICE_VDBE}
SQLITE_PRIVATE int sqlite3VdbeExec(
  Vdbe *p")
corvane_sqlite_patch("record opcode" "case OP_MakeRecord: {
" "/* Opcode: SpliceCheck P1 P2 P3 P4 P5
** Synopsis: splice r[P3@P5] from cursor P1 or load P4's columns
**
** When cursor P1's row has P5 fields, mark each register P3+i unset whose
** column P4 does not list, and jump to P2; else fall through to their loads.
*/
case OP_SpliceCheck: {        /* jump */
  int bSplice = 0;
  rc = spliceCheck(p, pOp, &bSplice);
  if( rc ) goto abort_due_to_error;
  if( bSplice ) goto jump_to_p2;
  break;
}

case OP_MakeRecord: {
")
corvane_sqlite_patch("record splice" "  nData = 0;         /* Number of bytes of data space */
" "  if( pOp->p5 ){
    int bSpliced = 0;
    rc = spliceRecord(p, pOp, &bSpliced);
    if( rc ) goto abort_due_to_error;
    if( bSpliced ) break;
  }
  nData = 0;         /* Number of bytes of data space */
")
# A column the spliced row leaves as it was has no cell of its own: its new
# value is a copy of its old one, made as OP_MakeRecord would have left its cell.
corvane_sqlite_patch("preupdate new.* of a spliced row" "      }else{
        rc = sqlite3VdbeMemCopy(pMem, &p->v->aMem[p->iNewReg+1+iIdx]);
        if( rc!=SQLITE_OK ) goto preupdate_new_out;
      }" "      }else if( (p->v->aMem[p->iNewReg+1+iIdx].flags&(MEM_Null|MEM_Zero))==(MEM_Null|MEM_Zero) ){
        sqlite3_value *pOld = 0;
        char aff = p->pTab->aCol[iIdx].affinity;
        rc = sqlite3_preupdate_old(db, iIdx, &pOld);
        if( rc!=SQLITE_OK ) goto preupdate_new_out;
        rc = sqlite3VdbeMemCopy(pMem, pOld);
        if( rc!=SQLITE_OK ) goto preupdate_new_out;
        u32 len;
        (void)spliceAsRecorded(p->v, pMem, aff, &len);
      }else{
        rc = sqlite3VdbeMemCopy(pMem, &p->v->aMem[p->iNewReg+1+iIdx]);
        if( rc!=SQLITE_OK ) goto preupdate_new_out;
      }")
corvane_sqlite_patch("preupdate new.*'s affinity" "SQLITE_API int sqlite3_preupdate_new(sqlite3 *db, int iIdx, sqlite3_value **ppValue){" "static u32 spliceAsRecorded(Vdbe*, Mem*, char, u32*);
SQLITE_API int sqlite3_preupdate_new(sqlite3 *db, int iIdx, sqlite3_value **ppValue){")
corvane_sqlite_patch("update's splice" "SQLITE_PRIVATE void sqlite3Update(
  Parse *pParse," "${CORVANE_SPLICE_UPDATE}
SQLITE_PRIVATE void sqlite3Update(
  Parse *pParse,")
corvane_sqlite_patch("update's splice flag" "  int nChangeFrom = 0;   /* If there is a FROM, pChanges->nExpr, else 0 */
" "  int nChangeFrom = 0;   /* If there is a FROM, pChanges->nExpr, else 0 */
  int bSplice = 0;       /* The new row's OP_SpliceCheck, plus one */
")
corvane_sqlite_patch("update's new row" "  newmask = sqlite3TriggerColmask(
      pParse, pTrigger, pChanges, 1, TRIGGER_BEFORE, pTab, onError
  );
  for(i=0, k=regNew; i<pTab->nCol; i++, k++){
" "  newmask = sqlite3TriggerColmask(
      pParse, pTrigger, pChanges, 1, TRIGGER_BEFORE, pTab, onError
  );
  if( !isView && pPk==0 && tmask==0 && hasFK==0 && chngKey==0 && nChangeFrom==0
   && pUpsert==0
   && (bSplice = updateSpliceCode(pParse, pTab, pChanges, aXRef, aRegIdx, iDataCur,
                                  regNew, onError))!=0 ){
    bFinishSeek = 0;  /* OP_SpliceCheck finishes the seek */
  }else
  for(i=0, k=regNew; i<pTab->nCol; i++, k++){
")
corvane_sqlite_patch("update's record" "        regNewRowid, regOldRowid, chngKey, onError, labelContinue, &bReplace,
        aXRef, 0);
" "        regNewRowid, regOldRowid, chngKey, onError, labelContinue, &bReplace,
        aXRef, 0);
    if( bSplice ){
      VdbeOp *pRec = sqlite3VdbeGetLastOp(v);
      if( pRec->opcode==OP_MakeRecord ){
        pRec->p5 = (u16)bSplice;
      }else if( !db->mallocFailed ){
        sqlite3ErrorMsg(pParse, \"no record to splice\");
      }
    }
")
# Rows updated or appended in one call (after everything else: see the file).
file(READ ${PROJECT_SOURCE_DIR}/cmake/sqlite_row_calls.c CORVANE_ROW_CALLS)
string(APPEND CORVANE_SQLITE_SOURCE "${CORVANE_ROW_CALLS}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/sqlite_row_calls.c)
file(WRITE ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c.new "${CORVANE_SQLITE_SOURCE}")
file(COPY_FILE ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c.new ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c ONLY_IF_DIFFERENT)
file(REMOVE ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVANE_SQLITE_DIR}/sqlite3.c)
add_library(corvane_sqlite3 STATIC ${CMAKE_BINARY_DIR}/sqlite/sqlite3.c)
target_include_directories(corvane_sqlite3 BEFORE PUBLIC ${CORVANE_SQLITE_DIR})
target_compile_definitions(corvane_sqlite3 PRIVATE
  SQLITE_THREADSAFE=2
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_ENABLE_PREUPDATE_HOOK
  SQLITE_ENABLE_COLUMN_METADATA
  SQLITE_ENABLE_MATH_FUNCTIONS
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_VARIABLE_NUMBER=250000
  SQLITE_USE_URI=1
  SQLITE_OMIT_SHARED_CACHE
  HAVE_ISNAN
  HAVE_USLEEP
  # No progress handler is set: the check after every jump goes (-0.6 % of
  # a season's instructions).
  SQLITE_OMIT_PROGRESS_CALLBACK)
# The same source as sqlite.org ships it, built with the same options and
# none of the changes above: the differential test (tools/sqlite) plays one
# random workload on both and compares the files.
add_library(corvane_sqlite3_stock STATIC EXCLUDE_FROM_ALL ${CORVANE_SQLITE_DIR}/sqlite3.c)
target_include_directories(corvane_sqlite3_stock BEFORE PUBLIC ${CORVANE_SQLITE_DIR})
get_target_property(CORVANE_SQLITE_OPTIONS corvane_sqlite3 COMPILE_DEFINITIONS)
target_compile_definitions(corvane_sqlite3_stock PRIVATE ${CORVANE_SQLITE_OPTIONS})
target_compile_definitions(corvane_sqlite3_stock PUBLIC SQLITE_ENABLE_PREUPDATE_HOOK SQLITE_ENABLE_COLUMN_METADATA)
target_compile_options(corvane_sqlite3_stock PRIVATE -O2 -w)
target_link_libraries(corvane_sqlite3_stock PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
# The public headers of the options the program relies on.
target_compile_definitions(corvane_sqlite3 PUBLIC SQLITE_ENABLE_PREUPDATE_HOOK SQLITE_ENABLE_COLUMN_METADATA)
target_compile_options(corvane_sqlite3 PRIVATE -O3 -w)
# The library is built with a profile of the program's use of it, by which
# GCC lays out and inlines its hot paths (a season: seconds about -10 %,
# instructions -8 %). tools/sqlite-profile makes cmake/sqlite3.gcda from an
# instrumented build playing a short season; make it again after a change to
# the source, the options above or the compiler. A stale or unreadable
# profile costs only speed: a function that no longer matches is built
# unguided (the mismatch is an error unless told otherwise), and -w keeps
# the rest quiet.
option(CORVANE_SQLITE_PROFILE_GENERATE "Instrument SQLite to record a profile (tools/sqlite-profile)" OFF)
set(CORVANE_SQLITE_PROFILE ${PROJECT_SOURCE_DIR}/cmake/sqlite3.gcda)
if(CORVANE_SQLITE_PROFILE_GENERATE)
  target_compile_options(corvane_sqlite3 PRIVATE -fprofile-generate)
  target_link_options(corvane_sqlite3 INTERFACE -fprofile-generate)
elseif(CMAKE_C_COMPILER_ID STREQUAL "GNU" AND EXISTS ${CORVANE_SQLITE_PROFILE})
  # GCC reads the profile beside the object file.
  set(CORVANE_SQLITE_GCDA ${CMAKE_BINARY_DIR}/CMakeFiles/corvane_sqlite3.dir/sqlite/sqlite3.c.gcda)
  configure_file(${CORVANE_SQLITE_PROFILE} ${CORVANE_SQLITE_GCDA} COPYONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/sqlite/sqlite3.c PROPERTIES OBJECT_DEPENDS ${CORVANE_SQLITE_GCDA})
  target_compile_options(corvane_sqlite3 PRIVATE -fprofile-use -Wno-coverage-mismatch)
endif()
target_link_libraries(corvane_sqlite3 PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
