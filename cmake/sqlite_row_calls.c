/*
** A row's values bound or read in one call instead of one call each: the
** statement is checked once for all, and the values are bound or read exactly
** as the calls one by one would. Appended after the library's own code, so
** that none of its functions moves (the build's profile matches them by line).
*/

/*
** Binds whole numbers to n parameters of a statement (aParam[k], counted from
** 1, takes aValue[k]) as sqlite3_bind_int64 binds each.
*/
SQLITE_API int corvane_bind_int64s(
  sqlite3_stmt *pStmt,
  int n,
  const int *aParam,
  const sqlite3_int64 *aValue
){
  Vdbe *p = (Vdbe*)pStmt;
  int k;
  if( n<=0 ) return SQLITE_OK;
  if( vdbeSafetyNotNull(p) ){
    return SQLITE_MISUSE_BKPT;
  }
  sqlite3_mutex_enter(p->db->mutex);
  if( p->eVdbeState!=VDBE_READY_STATE ){
    sqlite3Error(p->db, SQLITE_MISUSE);
    sqlite3_mutex_leave(p->db->mutex);
    sqlite3_log(SQLITE_MISUSE,
        "bind on a busy prepared statement: [%s]", p->zSql);
    return SQLITE_MISUSE_BKPT;
  }
  {
    /* Read once: the stores below could alias them. */
    Mem *aVar = p->aVar;
    const u32 nVar = (u32)p->nVar;
    const u32 expmask = p->expmask;
    for(k=0; k<n; k++){
      const u32 i = (u32)(aParam[k]-1);
      Mem *pVar;
      if( i>=nVar ){
        sqlite3Error(p->db, SQLITE_RANGE);
        sqlite3_mutex_leave(p->db->mutex);
        return SQLITE_RANGE;
      }
      pVar = &aVar[i];
      if( VdbeMemDynamic(pVar) || pVar->szMalloc ){
        sqlite3VdbeMemRelease(pVar);
      }
      pVar->u.i = aValue[k];
      pVar->flags = MEM_Int;
      if( expmask!=0 && (expmask & (i>=31 ? 0x80000000 : (u32)1<<i))!=0 ){
        p->expired = 1;
      }
    }
  }
  p->db->errCode = SQLITE_OK;
  sqlite3_mutex_leave(p->db->mutex);
  return SQLITE_OK;
}

/*
** The numbers of n columns of a statement's row from iFirst on, as
** sqlite3_column_value and then sqlite3_value_type, _int64 and _double give
** them: aType[k] the type, aInt[k] an integer's value, aReal[k] a real's (a
** text or blob is left to the caller). One call for a row's few dozen cells.
*/
SQLITE_API void corvane_column_numbers(
  sqlite3_stmt *pStmt,
  int iFirst,
  int n,
  int *aType,
  sqlite3_int64 *aInt,
  double *aReal
){
  Vdbe *pVm = (Vdbe*)pStmt;
  int k;
  if( n<=0 ) return;
  if( pVm==0 || pVm->pResultSet==0 || iFirst<0 || iFirst+n>pVm->nResColumn ){
    for(k=0; k<n; k++){
      sqlite3_value *v = sqlite3_column_value(pStmt, iFirst+k);
      aType[k] = sqlite3_value_type(v);
      if( aType[k]==SQLITE_INTEGER ) aInt[k] = sqlite3_value_int64(v);
      else if( aType[k]==SQLITE_FLOAT ) aReal[k] = sqlite3_value_double(v);
    }
    return;
  }
  sqlite3_mutex_enter(pVm->db->mutex);
  {
    Mem *a = &pVm->pResultSet[iFirst];
    for(k=0; k<n; k++){
      Mem *pOut = &a[k];
      int t;
      if( pOut->flags&MEM_Static ){
        pOut->flags &= ~MEM_Static;
        pOut->flags |= MEM_Ephem;
      }
      aType[k] = t = sqlite3_value_type((sqlite3_value*)pOut);
      if( t==SQLITE_INTEGER ) aInt[k] = sqlite3VdbeIntValue(pOut);
      else if( t==SQLITE_FLOAT ) aReal[k] = sqlite3VdbeRealValue(pOut);
    }
  }
  pVm->rc = sqlite3ApiExit(pVm->db, pVm->rc);
  sqlite3_mutex_leave(pVm->db->mutex);
}
