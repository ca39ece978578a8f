/*
 * Turns a statement written in Jet's dialect into text for SQLite, together with a plan of facts
 * about it. planSql drives the work: it cuts the statement into tokens, takes off a PARAMETERS
 * header, chooses the kind, sends DDL through translateDdl, and runs the Rewriter over whatever
 * tokens result. Tokens are views into the text they were cut from, so that text must outlive them
 * and everything built on them. Joined together they give that text back, which lets both passes
 * copy what they don't change. The plan's select list offsets count characters of the rewritten
 * text, and withHiddenColumns inserts there afterwards.
 */
#include "platform/dao/sql_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/base/invariants.h"

namespace dao::detail {
namespace {

// Bytes from 0x80 up count as letters, so a name in a multi-byte encoding stays one token instead
// of breaking into punctuation.
bool isIdStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
// A '$' may continue a name but not start one; at the start it introduces a parameter in tokenize.
bool isIdChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Ends in a throw on every path, so callers need no return after it. The message carries the full
// statement passed in.
[[noreturn]] void unsupported(const std::string& what, std::string_view sql) {
    throw Error(errnum::kSyntax, what + " in: " + std::string(sql));
}

bool significant(const Token& t) { return t.kind != Tok::Space && t.kind != Tok::Comment; }

// The kind test keeps quoted names and string literals from passing as keywords: [From] and 'from'
// never match FROM.
bool isWord(const Token& t, std::string_view w) { return t.kind == Tok::Word && equalsNoCase(t.text, w); }

// Matches whole tokens, so a parenthesis inside a string, comment or quoted name does not upset
// the depth counts built on this.
bool isPunct(const Token& t, std::string_view p) { return t.kind == Tok::Punct && t.text == p; }

template <std::size_t N>
bool isAnyWord(const Token& t, const std::string_view (&words)[N]) {
    // Both a named array and a braced list in the call fit the parameter, since N is deduced from
    // either.
    if (t.kind != Tok::Word) return false;
    for (auto w : words)
        if (equalsNoCase(t.text, w)) return true;
    return false;
}

// Words that end the select list or the FROM clause of a select.
constexpr std::string_view kClauseWords[] = {"FROM",  "WHERE",  "GROUP",     "HAVING", "ORDER",
                                             "LIMIT", "UNION",  "EXCEPT",    "INTERSECT", "WINDOW"};
// A call to one of these in the outer select list means a result row no longer stands for one
// table row, so Rewriter::run then rules out singleTable.
constexpr std::string_view kAggregates[] = {"COUNT", "SUM",          "AVG",   "MIN",
                                            "MAX",   "TOTAL",        "GROUP_CONCAT", "STDEV"};

// Significant tokens of a statement with their positions, for looking ahead.
class Sig {
public:
    // Keeps a reference to the vector and records indexes into it. The vector must outlive this
    // object, and assigning new tokens to it makes the positions stale.
    explicit Sig(const std::vector<Token>& t) : t_(t) {
        for (std::size_t i = 0; i < t.size(); ++i)
            if (significant(t[i])) idx_.push_back(i);
    }
    std::size_t size() const { return idx_.size(); }
    // Takes a significant position, not a token index. For the tokens A, space, B the indexes held
    // are 0 and 2, so position 1 gives B, whose token index is 2. Editor takes token indexes,
    // hence the tokenIndex calls wherever the two meet.
    const Token& operator[](std::size_t k) const { return t_[tokenIndex(k)]; }
    std::size_t tokenIndex(std::size_t k) const {
        // The look-aheads test their bounds before they look.
        CORVANE_ASSERT(k < idx_.size(), "significant token " + std::to_string(k) + " of " + std::to_string(idx_.size()));
        return idx_[k];
    }
    // The significant position after token index i, or size().
    std::size_t after(std::size_t tokenIdx) const {
        for (std::size_t k = 0; k < idx_.size(); ++k)
            if (idx_[k] > tokenIdx) return k;
        return idx_.size();
    }

private:
    const std::vector<Token>& t_;
    std::vector<std::size_t> idx_;
};

// Replacements of token ranges, then the text with them applied.
class Editor {
public:
    // The replacement and state arrays run parallel to the tokens; nothing is changed in the
    // tokens themselves, so look-aheads still see the input after an edit.
    explicit Editor(const std::vector<Token>& t) : t_(t), repl_(t.size()), state_(t.size(), 0) {}
    // The range is inclusive and a last index past the end is clipped. The new text stands at the
    // first token and the rest of the range falls silent. Where ranges overlap, the later call
    // decides.
    void replace(std::size_t first, std::size_t last, std::string text) {
        CORVANE_ASSERT(first <= last && first < t_.size(), "tokens " + std::to_string(first) + " to " +
                                                                std::to_string(last) + " of " + std::to_string(t_.size()));
        repl_[first] = std::move(text);
        state_[first] = 1;
        for (std::size_t i = first + 1; i <= last && i < t_.size(); ++i) state_[i] = 2;
    }
    void drop(std::size_t first, std::size_t last) { replace(first, last, ""); }
    // The suffix is written after token i whatever became of that token, even when it was dropped.
    // Several suffixes on one token come out in call order.
    void append(std::size_t i, std::string text) { suffix_.emplace_back(i, std::move(text)); }
    std::string text() const {
        std::string out;
        for (std::size_t i = 0; i < t_.size(); ++i) {
            if (state_[i] == 1)
                out += repl_[i];
            else if (state_[i] == 0)
                out += t_[i].text;
            for (const auto& [at, s] : suffix_)
                if (at == i) out += s;
        }
        return out;
    }

private:
    const std::vector<Token>& t_;
    std::vector<std::string> repl_;
    // Per token: 0 copies it, 1 writes its replacement, 2 writes nothing because a replacement
    // that began earlier covers it.
    std::vector<char> state_;
    std::vector<std::pair<std::size_t, std::string>> suffix_;
};

// ---- Jet DDL -------------------------------------------------------------

constexpr std::string_view kConstraintWords[] = {"CONSTRAINT", "PRIMARY", "UNIQUE",    "CHECK",   "FOREIGN",
                                                 "NOT",        "NULL",    "DEFAULT",   "COLLATE", "REFERENCES",
                                                 "GENERATED",  "AS"};

// Translates one column definition (significant positions [b, e) of `sig`).
// Returns true when the column is an autonumber.
bool translateColumnDef(const Sig& sig, std::size_t b, std::size_t e, Editor& ed) {
    // A definition needs at least a name and a type. An empty stretch, as after a trailing comma,
    // has e equal to b and ends here too.
    if (e - b < 2) return false;
    // These words open a table constraint rather than a column. A column quoted as [Primary] is
    // not a Word token and so goes on.
    if (isAnyWord(sig[b], {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})) return false;
    std::size_t ty = b + 1;
    // A column may have no type, as in "a NOT NULL"; the word after the name is then a constraint
    // and the definition stays as written.
    if (sig[ty].kind != Tok::Word || isAnyWord(sig[ty], kConstraintWords)) return false;
    std::size_t tyEnd = ty;  // last significant position of the type
    // Zero means no length was given; jetType then picks its default for text.
    int size = 0;
    // Takes in the parenthesised part so that it is replaced along with the type word. For "Name
    // TEXT(50)" size becomes 50 and tyEnd moves three positions on, to the closing parenthesis.
    // For DECIMAL(10,2) size is 10, which jetType ignores for numbers.
    if (tyEnd + 1 < e && isPunct(sig[tyEnd + 1], "(")) {
        std::size_t k = tyEnd + 2;
        if (k < e && sig[k].kind == Tok::Number) size = std::atoi(std::string(sig[k].text).c_str());
        while (k < e && !isPunct(sig[k], ")")) ++k;
        tyEnd = k;
    }
    if (tyEnd + 1 < e && isWord(sig[ty], "DOUBLE") && isWord(sig[tyEnd + 1], "PRECISION")) ++tyEnd;
    TypeSpelling sp;
    // An unknown type word leaves the column exactly as it was written.
    if (!jetType(sig[ty].text, size, sp)) return false;

    // The constraints are read before the type is replaced, because its spelling depends on them:
    // PRIMARY turns a Long into INTEGER, and COLLATE suppresses the default collation.
    bool primary = false, hasCollate = false;
    for (std::size_t k = tyEnd + 1; k < e; ++k) {
        if (isWord(sig[k], "PRIMARY")) primary = true;
        if (isWord(sig[k], "COLLATE")) hasCollate = true;
    }
    const std::size_t first = sig.tokenIndex(ty), last = sig.tokenIndex(tyEnd);
    // In SQLite a column becomes the rowid when its declared type is exactly INTEGER along with
    // PRIMARY KEY; LONG would give an ordinary column with a separate index. So "Id LONG PRIMARY
    // KEY" becomes "Id INTEGER PRIMARY KEY", keeping its own key words, while "Id COUNTER NOT
    // NULL" becomes "Id INTEGER PRIMARY KEY AUTOINCREMENT".
    if (sp.type == FieldType::Counter || (sp.type == FieldType::Long && primary)) {
        bool counter = sp.type == FieldType::Counter;
        ed.replace(first, last, counter ? std::string(sp.stored) : "INTEGER");
        // The rowid column is unique and not null by itself; an autonumber
        // brings its own PRIMARY KEY.
        for (std::size_t k = tyEnd + 1; k < e; ++k) {
            if (isWord(sig[k], "UNIQUE")) {
                ed.drop(sig.tokenIndex(k), sig.tokenIndex(k));
            } else if (counter && isWord(sig[k], "PRIMARY") && k + 1 < e && isWord(sig[k + 1], "KEY")) {
                std::size_t s = k;
                // Takes a constraint name along with the key it names. In "Id COUNTER CONSTRAINT
                // pk PRIMARY KEY" PRIMARY is at position 4, so s steps back to 2 and positions 2
                // to 5 go. The comparison with tyEnd keeps the type itself out of the range.
                if (s >= 2 && isWord(sig[s - 2], "CONSTRAINT") && s - 2 > tyEnd) s -= 2;
                // An order word and AUTOINCREMENT after KEY belong to the dropped key; left
                // behind, they would follow the new spelling as stray words.
                std::size_t t = k + 1;
                if (t + 1 < e && isAnyWord(sig[t + 1], {"ASC", "DESC"})) ++t;
                if (t + 1 < e && isWord(sig[t + 1], "AUTOINCREMENT")) ++t;
                ed.drop(sig.tokenIndex(s), sig.tokenIndex(t));
                // Continues behind the dropped range, so its tokens are not examined again.
                k = t;
            } else if (counter && isWord(sig[k], "NOT") && k + 1 < e && isWord(sig[k + 1], "NULL")) {
                ed.drop(sig.tokenIndex(k), sig.tokenIndex(k + 1));
                ++k;
            }
        }
        return counter;
    }
    // Text compares without regard to case unless the column names its own collation: "Name
    // TEXT(50)" becomes "Name TEXT(50) COLLATE NOCASE".
    ed.replace(first, last, sp.text && !hasCollate ? sp.stored + " COLLATE NOCASE" : sp.stored);
    return false;
}

// The index name of the layer for Jet index `name` of `table`.
std::string indexName(std::string_view table, std::string_view name) {
    // Index names share one namespace in a SQLite database, so the table name is put in front to
    // keep equal names on two tables apart: ByDate on Orders becomes "Orders__ByDate". A name that
    // already has the prefix, in any case, is not given it twice. Creating and dropping must both
    // come through here, or the drop would look for another name.
    std::string prefix = std::string(table) + "__";
    if (name.size() > prefix.size() && equalsNoCase(name.substr(0, prefix.size()), prefix)) return quoteIdent(name);
    return quoteIdent(prefix + std::string(name));
}

// Position of the ')' matching the '(' at significant position k.
std::size_t matchingParen(const Sig& sig, std::size_t k) {
    // Nested pairs raise and lower the depth, and the match is where it returns to zero. Without a
    // match the result is size(), which is no valid position; callers have to test or clamp it.
    int depth = 0;
    for (std::size_t j = k; j < sig.size(); ++j) {
        if (isPunct(sig[j], "(")) ++depth;
        if (isPunct(sig[j], ")") && --depth == 0) return j;
    }
    return sig.size();
}

// Both ends are included, and so are spaces and comments between them; an end past the last token
// is clipped.
std::string spanText(const std::vector<Token>& t, std::size_t first, std::size_t last) {
    std::string s;
    for (std::size_t i = first; i <= last && i < t.size(); ++i) s += t[i].text;
    return s;
}

// Needs at least one significant token, which planSql checks first. Statements it does not
// recognise come back unchanged. The result is still raw text: planSql tokenizes it again and
// gives it the general pass. The plan is touched only when an autonumber is added to an existing
// table.
std::string translateDdl(std::string_view sql, const std::vector<Token>& t, SqlPlan& plan) {
    Sig sig(t);
    Editor ed(t);
    std::size_t k = 1;
    if (isWord(sig[0], "CREATE")) {
        if (k < sig.size() && isAnyWord(sig[k], {"TEMP", "TEMPORARY"})) ++k;
        bool unique = k < sig.size() && isWord(sig[k], "UNIQUE");
        if (unique) ++k;
        if (k >= sig.size()) return std::string(sql);
        if (isWord(sig[k], "TABLE")) {
            ++k;
            // Steps over the three words of IF NOT EXISTS on the strength of the first.
            if (k + 2 < sig.size() && isWord(sig[k], "IF")) k += 3;
            while (k + 1 < sig.size() && isPunct(sig[k + 1], ".")) k += 2;
            ++k;  // the name
            if (k < sig.size() && isPunct(sig[k], "(")) {
                std::size_t close = matchingParen(sig, k), start = k + 1;
                int depth = 0;
                // Cuts the list at commas outside inner parentheses, so the one in DECIMAL(10,2),
                // at depth 1, does not split a column. The closing parenthesis takes depth to -1,
                // which is why the last column is ended by comparing j with close instead.
                for (std::size_t j = k + 1; j <= close && j < sig.size(); ++j) {
                    if (isPunct(sig[j], "(")) ++depth;
                    if (isPunct(sig[j], ")")) --depth;
                    if ((depth == 0 && isPunct(sig[j], ",")) || j == close) {
                        // The result can be ignored here: a new table takes the autonumber's key
                        // directly in its definition.
                        translateColumnDef(sig, start, j, ed);
                        start = j + 1;
                    }
                }
            }
        } else if (isWord(sig[k], "INDEX")) {
            // The position of INDEX is kept because UNIQUE may have to be put in front of it once
            // the end of the statement has been read.
            std::size_t indexTok = k++;
            if (k + 2 < sig.size() && isWord(sig[k], "IF")) k += 3;
            std::size_t nameK = k;
            if (nameK + 3 >= sig.size() || !isWord(sig[nameK + 1], "ON")) return std::string(sql);
            std::string table = identifierName(sig[nameK + 2]);
            ed.replace(sig.tokenIndex(nameK), sig.tokenIndex(nameK),
                       indexName(table, identifierName(sig[nameK])));
            std::size_t open = nameK + 3;
            std::size_t close = open < sig.size() ? matchingParen(sig, open) : sig.size();
            // Jet's WITH options have no counterpart here, so everything behind the column list
            // goes, a semicolon included. A primary index must still refuse duplicates: "CREATE
            // INDEX PK ON T (Id) WITH PRIMARY" becomes "CREATE UNIQUE INDEX "T__PK" ON T (Id)".
            // The test of unique avoids writing the word twice.
            if (close + 1 < sig.size() && isWord(sig[close + 1], "WITH")) {
                bool primary = close + 2 < sig.size() && isWord(sig[close + 2], "PRIMARY");
                ed.drop(sig.tokenIndex(close) + 1, t.size() - 1);
                if (primary && !unique) ed.replace(sig.tokenIndex(indexTok), sig.tokenIndex(indexTok), "UNIQUE INDEX");
            }
        }
    } else if (isWord(sig[0], "DROP")) {
        // The table named after ON survives only as the prefix of the index name. A DROP INDEX
        // without ON is left alone and has to give the prefixed name itself.
        if (sig.size() >= 5 && isWord(sig[1], "INDEX") && isWord(sig[3], "ON")) {
            std::string name = identifierName(sig[2]), table = identifierName(sig[4]);
            return "DROP INDEX " + indexName(table, name);
        }
    } else if (isWord(sig[0], "ALTER")) {
        // Five tokens are the least that lets the code below read op + 1 without a further bounds
        // test.
        if (sig.size() < 5 || !isWord(sig[1], "TABLE")) return std::string(sql);
        std::string table = identifierName(sig[2]);
        std::size_t op = 3;
        if (isWord(sig[op], "ADD")) {
            // A named constraint is carried out as a unique index on the first parenthesised list:
            // "ALTER TABLE T ADD CONSTRAINT PK PRIMARY KEY (Id)" becomes "CREATE UNIQUE INDEX
            // "T__PK" ON "T"(Id)". DROP CONSTRAINT below builds the same name and so removes that
            // index.
            if (isWord(sig[op + 1], "CONSTRAINT") && op + 4 < sig.size()) {
                std::string name = identifierName(sig[op + 2]);
                std::size_t open = op + 3;
                while (open < sig.size() && !isPunct(sig[open], "(")) ++open;
                if (open >= sig.size()) unsupported("constraint without columns", sql);
                std::size_t close = matchingParen(sig, open);
                return "CREATE UNIQUE INDEX " + indexName(table, name) + " ON " + quoteIdent(table) +
                       spanText(t, sig.tokenIndex(open), sig.tokenIndex(std::min(close, sig.size() - 1)));
            }
            std::size_t b = op + 1;
            // COLUMN is optional in the input and is added when absent, so both forms come out
            // alike. b ends up at the column's name either way.
            if (isWord(sig[b], "COLUMN")) {
                ++b;
            } else {
                ed.append(sig.tokenIndex(op), " COLUMN");
            }
            // SQLite cannot add a primary key column to an existing table, so the text alone won't
            // do for an autonumber. The kind changes from Ddl to AddCounter and the plan carries
            // the names needed to do it another way. planSql sets Ddl before this call; set
            // afterwards, it would erase the change.
            if (translateColumnDef(sig, b, sig.size(), ed)) {
                plan.kind = SqlKind::AddCounter;
                plan.counterTable = table;
                plan.counterColumn = identifierName(sig[b]);
            }
        } else if (isWord(sig[op], "DROP") && isWord(sig[op + 1], "CONSTRAINT") && op + 2 < sig.size()) {
            return "DROP INDEX " + indexName(table, identifierName(sig[op + 2]));
        } else if (isWord(sig[op], "ALTER")) {
            unsupported("ALTER COLUMN is not supported", sql);
        }
    }
    return ed.text();
}

// ---- the general pass ----------------------------------------------------

struct PendingLimit {
    // The parenthesis depth at which the TOP was read, which tells closeLimits where its select
    // ends.
    int depth;
    std::string text;
};

// Copies tokens to out_, changing some on the way, and records offsets into out_ as it goes. Those
// offsets hold because output is only ever appended. An object serves one statement, since run
// finally moves out_ into the plan.
class Rewriter {
public:
    Rewriter(std::string_view sql, const std::vector<std::string>* params, SqlPlan& plan)
        : sql_(sql), params_(params), plan_(plan) {}

    void run(const std::vector<Token>& t);

private:
    std::optional<std::size_t> nextSig(const std::vector<Token>& t, std::size_t i) const {
        for (std::size_t j = i + 1; j < t.size(); ++j)
            if (significant(t[j])) return j;
        return std::nullopt;
    }
    // Looks back past spaces and comments, so that a column such as T.True or T.Left is not taken
    // for the constant or the function.
    bool prevIsDot(const std::vector<Token>& t, std::size_t i) const {
        for (std::size_t j = i; j-- > 0;)
            if (significant(t[j])) return isPunct(t[j], ".");
        return false;
    }
    // Numbers start at 1 in order of first use, and names match without regard to case: [a], [b],
    // [A] become ?1, ?2, ?1. The position in plan_.params is therefore the binding number less
    // one.
    int paramNumber(const std::string& name) {
        for (std::size_t k = 0; k < plan_.params.size(); ++k)
            if (equalsNoCase(plan_.params[k], name)) return static_cast<int>(k) + 1;
        plan_.params.push_back(name);
        return static_cast<int>(plan_.params.size());
    }
    bool declaredParam(const std::string& name) const {
        if (!params_) return false;
        for (const auto& p : *params_)
            if (equalsNoCase(p, name)) return true;
        return false;
    }
    // Turns an inner TOP into a LIMIT at the end of its select. It has to run before the closing
    // parenthesis is written: "(SELECT TOP 1 x FROM t ORDER BY y)" becomes "(SELECT x FROM t ORDER
    // BY y LIMIT 1)". Deeper entries lie at the back and come out first.
    void closeLimits(int depth) {
        while (!pending_.empty() && pending_.back().depth >= depth) {
            out_ += pending_.back().text;
            pending_.pop_back();
        }
    }

    // Used for error messages; it is the statement as the caller gave it, with any PARAMETERS
    // header.
    std::string_view sql_;
    // Null turns parameter rewriting off altogether; an empty list still lets named markers be
    // numbered.
    const std::vector<std::string>* params_;
    SqlPlan& plan_;
    std::string out_;
    std::vector<PendingLimit> pending_;
};

void Rewriter::run(const std::vector<Token>& t) {
    int depth = 0;
    // When false, none of the outer clauses is tracked, and every SELECT is treated as an inner
    // one whose TOP becomes a LIMIT.
    bool query = plan_.kind == SqlKind::Query;
    bool mainSeen = false;        // the outer SELECT was met
    bool inSelectList = false;    // inside the outer select list
    bool inFrom = false;          // inside the outer FROM clause
    bool blocked = false;         // something rules out writing back by rowid
    bool compound = false;
    bool fromSeen = false;
    std::size_t fromBegin = 0;
    // Indexes into t, unlike fromBegin and the order offsets, which count characters of out_.
    std::vector<std::size_t> fromSig;  // significant tokens of the outer FROM
    std::size_t orderBegin = std::string::npos;
    std::vector<std::size_t> orderCuts;  // output offsets of ORDER BY term commas
    std::size_t orderEnd = std::string::npos;
    bool inOrder = false;

    for (std::size_t i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        if (isPunct(tok, "(")) ++depth;
        if (isPunct(tok, ")")) {
            // Comes before the depth falls, so limits of the select being closed still match its
            // depth.
            closeLimits(depth);
            --depth;
        }
        const bool top = depth == 0;

        if (query && top && tok.kind == Tok::Word) {
            bool clause = isAnyWord(tok, kClauseWords);
            // The list ends at the offset of the clause word, after the space before it. For
            // "SELECT a FROM t" that is 9. This must precede the FROM test below, which requires
            // the list to be closed already.
            if (inSelectList && clause) {
                plan_.selectListEnd = out_.size();
                inSelectList = false;
            }
            if (inFrom && clause) {
                inFrom = false;
                plan_.fromSpan = out_.substr(fromBegin);
            }
            if (mainSeen && !inSelectList && isWord(tok, "FROM") && !fromSeen) {
                inFrom = fromSeen = true;
                // Points just behind the word FROM. The continue keeps the word itself out of
                // fromSig, which should hold the table and alias alone.
                fromBegin = out_.size() + tok.text.size();
                out_ += tok.text;
                continue;
            }
            // Grouped rows no longer correspond to single rows of the table.
            if (isAnyWord(tok, {"GROUP", "HAVING"})) blocked = true;
            if (isAnyWord(tok, {"UNION", "EXCEPT", "INTERSECT"})) {
                compound = true;
                inOrder = false;
            }
            if (isWord(tok, "ORDER")) {
                auto n = nextSig(t, i);
                if (n && isWord(t[*n], "BY")) {
                    // Copies both words and whatever lies between them in one go, so that the
                    // first term starts right behind BY. A later outer ORDER BY starts the record
                    // afresh.
                    for (std::size_t j = i; j <= *n; ++j) out_ += t[j].text;
                    i = *n;
                    orderBegin = out_.size();
                    orderCuts.clear();
                    orderEnd = std::string::npos;
                    inOrder = true;
                    continue;
                }
            }
            if (inOrder && isWord(tok, "LIMIT")) {
                orderEnd = out_.size();
                inOrder = false;
            }
        }
        // A limit still pending belongs before the semicolon: "INSERT INTO a SELECT TOP 5 x FROM
        // b;" ends in "FROM b LIMIT 5;". Clearing inFrom here also keeps the semicolon from being
        // counted in fromSig.
        if (top && isPunct(tok, ";")) {
            closeLimits(0);
            if (inSelectList) plan_.selectListEnd = out_.size();
            if (inFrom) plan_.fromSpan = out_.substr(fromBegin);
            if (inOrder) orderEnd = out_.size();
            inSelectList = inFrom = inOrder = false;
        }
        // Recorded before the comma is copied, so the offset is that of the comma and the next
        // term starts one further on.
        if (inOrder && top && isPunct(tok, ",")) orderCuts.push_back(out_.size());
        if (inFrom && significant(tok)) fromSig.push_back(i);

        if (tok.kind == Tok::Word && isWord(tok, "SELECT")) {
            bool isMain = query && top && !mainSeen;
            out_ += tok.text;
            // Modifiers: [ALL | DISTINCT | DISTINCTROW] [TOP n [PERCENT]]
            std::size_t j = i;
            auto n = nextSig(t, j);
            // ALL and DISTINCT are copied; DISTINCTROW, which is Jet's own, is left out.
            if (n && isAnyWord(t[*n], {"ALL", "DISTINCT", "DISTINCTROW"})) {
                for (std::size_t k = j + 1; k < *n; ++k) out_ += t[k].text;
                if (isWord(t[*n], "DISTINCT")) {
                    out_ += t[*n].text;
                    // A distinct row may stand for several table rows, so it cannot be traced back
                    // to one.
                    if (isMain) blocked = true;
                } else if (isWord(t[*n], "ALL")) {
                    out_ += t[*n].text;
                }
                j = *n;
                n = nextSig(t, j);
            }
            if (n && isWord(t[*n], "TOP")) {
                auto num = nextSig(t, *n);
                if (!num || t[*num].kind != Tok::Number) unsupported("TOP needs a number", sql_);
                double value = std::strtod(std::string(t[*num].text).c_str(), nullptr);
                j = *num;
                bool percent = false;
                auto p = nextSig(t, j);
                if (p && isWord(t[*p], "PERCENT")) {
                    percent = true;
                    j = *p;
                }
                // The outer TOP is taken out of the text and handed over in the plan, with the
                // sort terms gathered at the end. An inner one has no such route and must become a
                // LIMIT, which counts rows and so cannot express a percentage.
                if (isMain) {
                    plan_.hasTop = true;
                    plan_.topN = value;
                    plan_.topPercent = percent;
                } else {
                    if (percent) unsupported("TOP ... PERCENT is only supported in the outer query", sql_);
                    pending_.push_back({depth, " LIMIT " + std::string(t[*num].text)});
                }
            }
            // Resumes behind the last modifier consumed, so a TOP and its number are not copied.
            i = j;
            if (isMain) {
                mainSeen = true;
                inSelectList = true;
                plan_.selectListBegin = out_.size();
            }
            continue;
        }

        // The flag stays set inside parentheses, so an aggregate nested in an expression or
        // subquery of the list counts as well. Without a following parenthesis the word is just a
        // column name.
        if (inSelectList && tok.kind == Tok::Word && isAnyWord(tok, kAggregates)) {
            auto n = nextSig(t, i);
            if (n && isPunct(t[*n], "(")) blocked = true;
        }

        // Token rewrites.
        if (tok.kind == Tok::Word && !prevIsDot(t, i)) {
            // Jet's True is -1, not 1; a comparison with a stored True would otherwise fail.
            if (equalsNoCase(tok.text, "true")) {
                out_ += "-1";
                continue;
            }
            if (equalsNoCase(tok.text, "false")) {
                out_ += "0";
                continue;
            }
            // Before a parenthesis the word is the string function, not the start of a join.
            // Adding '$' makes it a name that cannot be read as the LEFT or RIGHT keyword:
            // "Left(a, 2)" becomes "left$(a, 2)".
            if (equalsNoCase(tok.text, "left") || equalsNoCase(tok.text, "right")) {
                auto n = nextSig(t, i);
                if (n && isPunct(t[*n], "(")) {
                    out_ += lowerAscii(tok.text) + "$";
                    continue;
                }
            }
        }
        // Brackets enclose column names as well as parameters, so only a declared name is
        // replaced; any other stays an identifier.
        if (tok.kind == Tok::Quoted && tok.text.front() == '[' && params_) {
            std::string name = identifierName(tok);
            if (declaredParam(name)) {
                out_ += "?" + std::to_string(paramNumber(name));
                continue;
            }
        }
        // The prefix character is dropped before numbering, so :id and @id share one number, also
        // with a declared [id]. Markers that begin with '?' are copied as they are.
        if (tok.kind == Tok::Param && params_ && tok.text.size() > 1 && tok.text[0] != '?') {
            out_ += "?" + std::to_string(paramNumber(std::string(tok.text.substr(1))));
            continue;
        }
        out_ += tok.text;
    }
    // Does for a statement without a semicolon what the semicolon does above; after one, there is
    // nothing left open.
    closeLimits(0);
    if (inSelectList) plan_.selectListEnd = out_.size();
    if (inFrom) plan_.fromSpan = out_.substr(fromBegin);
    if (inOrder) orderEnd = out_.size();

    // A hidden column would have to be added to every part of a compound select, so the offset is
    // withdrawn.
    if (compound) plan_.selectListEnd = std::string::npos;
    if (plan_.hasTop && orderBegin != std::string::npos) {
        // The end of the clause serves as the last cut. "ORDER BY a DESC, b" gives the terms " a
        // DESC" and " b".
        orderCuts.push_back(orderEnd);
        std::size_t from = orderBegin;
        for (std::size_t cut : orderCuts) {
            std::string term = out_.substr(from, cut - from);
            from = cut + 1;
            auto tt = tokenize(term);
            std::vector<const Token*> s;
            for (const auto& x : tt)
                if (significant(x)) s.push_back(&x);
            // Drop ASC/DESC and NULLS FIRST/LAST from the key.
            while (!s.empty() && isAnyWord(*s.back(), {"ASC", "DESC", "FIRST", "LAST", "NULLS"})) s.pop_back();
            // Nothing but order words, or nothing at all, makes no sort key.
            if (s.empty()) continue;
            OrderTerm ot;
            // A lone number, as in ORDER BY 2, is a column position; a lone name is kept as a
            // name. The expression below is filled in for both.
            if (s.size() == 1 && s[0]->kind == Tok::Number) ot.ordinal = std::atoi(std::string(s[0]->text).c_str());
            if (s.size() == 1 && (s[0]->kind == Tok::Word || s[0]->kind == Tok::Quoted)) ot.name = identifierName(*s[0]);
            // The tokens are views into the same string, so the range from the first to the last
            // keeps the spaces between: "T.Price * 2 DESC" gives "T.Price * 2". It is copied
            // because term goes away at the end of the loop body.
            const char* b = s.front()->text.data();
            const char* e = s.back()->text.data() + s.back()->text.size();
            ot.expr.assign(b, e);
            plan_.order.push_back(std::move(ot));
        }
    }

    // One table in FROM: name, name alias, or name AS alias.
    if (query && !compound && !blocked && !fromSig.empty() && fromSig.size() <= 3) {
        const Token& name = t[fromSig[0]];
        bool ok = name.kind == Tok::Word || name.kind == Tok::Quoted;
        if (fromSig.size() == 3) ok = ok && isWord(t[fromSig[1]], "AS");
        for (std::size_t k = 1; k < fromSig.size(); ++k) {
            const Token& x = t[fromSig[k]];
            ok = ok && (x.kind == Tok::Word || x.kind == Tok::Quoted) &&
                 !isAnyWord(x, {"JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "CROSS", "NATURAL", "FULL", "INDEXED"});
        }
        if (ok) {
            plan_.singleTable = true;
            plan_.table = identifierName(name);
        }
    }
    plan_.text = std::move(out_);
}

}  // namespace

std::string identifierName(const Token& t) {
    if (t.kind != Tok::Quoted || t.text.size() < 2) return std::string(t.text);
    char open = t.text.front();
    std::string_view body = t.text.substr(1, t.text.size() - 2);
    // Bracketed names have no escape for the bracket, so the inside is the name as it stands.
    if (open == '[') return std::string(body);
    std::string r;
    for (std::size_t i = 0; i < body.size(); ++i) {
        r += body[i];
        // A doubled quote stands for one: "a""b" gives a"b. The second is skipped once the first
        // has been copied.
        if (body[i] == open && i + 1 < body.size() && body[i + 1] == open) ++i;
    }
    return r;
}

std::string quoteIdent(std::string_view name) {
    // Doubles quotes inside the name, which identifierName undoes.
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    // Reading past the end gives 0, which is no digit, space or name character. Look-aheads
    // therefore need no bounds test and the scanning loops without one still stop.
    auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
    while (i < n) {
        const std::size_t st = i;
        const unsigned char c = at(i);
        Tok kind = Tok::Punct;
        if (std::isspace(c)) {
            while (i < n && std::isspace(at(i))) ++i;
            kind = Tok::Space;
        } else if (c == '-' && at(i + 1) == '-') {
            while (i < n && at(i) != '\n') ++i;
            kind = Tok::Comment;
        } else if (c == '/' && at(i + 1) == '*') {
            // Searching from i + 2 keeps the star of the opening from also serving the close. An
            // unclosed comment takes the rest of the text.
            std::size_t e = s.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
            kind = Tok::Comment;
        } else if (c == '\'' || c == '"' || c == '`') {
            ++i;
            while (i < n) {
                if (at(i) == c) {
                    // A doubled quote is part of the literal, so 'it''s' is one token. Both
                    // characters are kept; identifierName resolves them for names.
                    if (at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            kind = c == '\'' ? Tok::String : Tok::Quoted;
        } else if (c == '[') {
            std::size_t e = s.find(']', i);
            i = e == std::string_view::npos ? n : e + 1;
            kind = Tok::Quoted;
        } else if (std::isdigit(c) || (c == '.' && std::isdigit(at(i + 1)))) {
            if (c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
                i += 2;
                while (std::isxdigit(at(i))) ++i;
            } else {
                while (std::isdigit(at(i))) ++i;
                if (at(i) == '.') {
                    ++i;
                    while (std::isdigit(at(i))) ++i;
                }
                // An exponent needs a digit after it or after its sign. Otherwise "1e" is the
                // number 1 followed by the word e.
                if ((at(i) == 'e' || at(i) == 'E') &&
                    (std::isdigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && std::isdigit(at(i + 2))))) {
                    i += 2;
                    while (std::isdigit(at(i))) ++i;
                }
            }
            kind = Tok::Number;
        } else if (isIdStart(c)) {
            while (i < n && isIdChar(at(i))) ++i;
            kind = Tok::Word;
        } else if (c == '?') {
            ++i;
            while (std::isdigit(at(i))) ++i;
            kind = Tok::Param;
        } else if ((c == ':' || c == '@' || c == '$') && isIdStart(at(i + 1))) {
            ++i;
            while (i < n && isIdChar(at(i))) ++i;
            kind = Tok::Param;
        } else {
            static constexpr std::string_view kTwo[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            i += 1;
            // The two-character operators are tried against the whole list; near the end of the
            // text the slice is one character long and matches none.
            for (auto op : kTwo)
                if (s.substr(st, 2) == op) i = st + 2;
        }
        // Every token takes at least one character and none past the end.
        CORVANE_ASSERT(i > st && i <= n, "a token from " + std::to_string(st) + " to " + std::to_string(i) + " of " +
                                             std::to_string(n));
        out.push_back({kind, s.substr(st, i - st)});
    }
    return out;
}

bool opensWithTwoTokens(std::string_view s) {
    const std::size_t n = s.size();
    // Unlike the one in tokenize, this accessor has no guard, so each use below follows a test of
    // i against n.
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    std::size_t i = 0;
    while (i < n && std::isspace(at(i))) ++i;
    if (i == n || !isIdStart(at(i))) return false;
    while (i < n && isIdChar(at(i))) ++i;
    while (i < n && std::isspace(at(i))) ++i;
    // A minus or slash could open a comment, so the answer is then false. False thus means "not
    // certain": "SELECT 1" gives true, "SELECT -1" false.
    return i < n && at(i) != '-' && at(i) != '/';
}

bool deletesEveryRow(std::string_view sql, std::string& table) {
    // Most statements are told apart by their first word alone.
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    if (i == sql.size() || (sql[i] != 'D' && sql[i] != 'd') || !equalsNoCase(sql.substr(i, 6), "DELETE")) return false;
    // The row deletes of the program name their rows: told without tokenizing.
    if (lowerAscii(sql).find("where") != std::string::npos) return false;
    // The copied tokens still view sql, so they stay valid after the vector from tokenize is gone.
    std::vector<Token> words;
    for (const auto& t : tokenize(sql))
        if (significant(t)) words.push_back(t);
    if (!words.empty() && isPunct(words.back(), ";")) words.pop_back();
    // Exactly DELETE, FROM and one name. A qualified name or any further clause adds tokens and
    // gives false, and table is then left untouched.
    if (words.size() != 3 || !isWord(words[0], "DELETE") || !isWord(words[1], "FROM") ||
        (words[2].kind != Tok::Word && words[2].kind != Tok::Quoted))
        return false;
    table = identifierName(words[2]);
    return true;
}

bool jetType(std::string_view word, int size, TypeSpelling& out) {
    // The word is raised to upper case once, so the names listed below must be in upper case to
    // match.
    const std::string w = upperAscii(word);
    auto is = [&](std::initializer_list<std::string_view> names) {
        for (auto x : names)
            if (w == x) return true;
        return false;
    };
    // Reset before the lookup, so an unknown word leaves a blank spelling and not one from an
    // earlier call.
    out = TypeSpelling{};
    if (is({"BIT", "YESNO", "LOGICAL", "LOGICAL1", "BOOLEAN", "BOOL"})) {
        out.type = FieldType::Boolean;
        out.stored = "BOOLEAN";
    } else if (is({"BYTE", "INTEGER1", "TINYINT"})) {
        out.type = FieldType::Byte;
        out.stored = "BYTE";
    } else if (is({"SHORT", "SMALLINT", "INTEGER2"})) {
        out.type = FieldType::Integer;
        out.stored = "SHORT";
    } else if (is({"LONG", "INT", "INTEGER", "INTEGER4"})) {
        // INTEGER means the 32-bit type in Jet's SQL, hence Long here; FieldType::Integer belongs
        // to SHORT.
        out.type = FieldType::Long;
        out.stored = "LONG";
    } else if (is({"COUNTER", "AUTOINCREMENT", "IDENTITY"})) {
        out.type = FieldType::Counter;
        // The spelling includes the whole key clause, which is why translateColumnDef drops a key
        // written in the statement.
        out.stored = "INTEGER PRIMARY KEY AUTOINCREMENT";
    } else if (is({"CURRENCY", "MONEY"})) {
        out.type = FieldType::Currency;
        out.stored = "CURRENCY";
    } else if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) {
        out.type = FieldType::Single;
        out.stored = "SINGLE";
    } else if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL"})) {
        out.type = FieldType::Double;
        out.stored = "DOUBLE";
    } else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
        out.type = FieldType::Date;
        out.stored = "DATETIME";
    } else if (is({"TEXT", "STRING", "VARCHAR", "CHAR", "CHARACTER", "ALPHANUMERIC", "NVARCHAR", "NCHAR"})) {
        out.type = FieldType::Text;
        // TEXT(50) keeps 50; plain TEXT, or a size of zero or less, gets 255.
        out.size = size > 0 ? size : 255;
        out.stored = "TEXT(" + std::to_string(out.size) + ")";
        // Makes translateColumnDef add the collation that ignores case.
        out.text = true;
    } else if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT", "CLOB"})) {
        out.type = FieldType::Memo;
        out.stored = "LONGTEXT";
        out.text = true;
    } else if (is({"LONGBINARY", "GENERAL", "OLEOBJECT", "IMAGE", "LONGBLOB", "BLOB", "BINARY", "VARBINARY"})) {
        out.type = FieldType::LongBinary;
        out.stored = "LONGBLOB";
    } else {
        return false;
    }
    return true;
}

// The word that says what a statement does: its first, or after a WITH
// clause the first outside the common tables' parentheses.
const Token& mainVerb(const Sig& sig) {
    // Selects inside the common tables are at depth 1 or more and are passed over, so "WITH x AS
    // (SELECT 1) DELETE FROM t" gives DELETE. If no verb is found WITH itself is returned. The
    // reference points into the tokens behind sig.
    if (!isWord(sig[0], "WITH")) return sig[0];
    int depth = 0;
    for (std::size_t k = 1; k < sig.size(); ++k) {
        if (isPunct(sig[k], "(")) ++depth;
        else if (isPunct(sig[k], ")")) --depth;
        else if (depth == 0 && isAnyWord(sig[k], {"SELECT", "VALUES", "INSERT", "UPDATE", "DELETE", "REPLACE"}))
            return sig[k];
    }
    return sig[0];
}

SqlPlan planSql(std::string_view sql, const std::vector<std::string>* paramNames) {
    SqlPlan plan;
    auto tokens = tokenize(sql);
    // A copy, because names from a PARAMETERS header are added to the caller's; the Rewriter
    // refers to it until run has finished.
    std::vector<std::string> declared;
    if (paramNames) declared = *paramNames;

    // PARAMETERS [a] Long, [b] Text; SELECT ...
    std::string body;
    std::string_view text = sql;
    {
        Sig sig(tokens);
        if (sig.size() > 0 && isWord(sig[0], "PARAMETERS")) {
            std::size_t k = 1;
            // The first word of each entry is the name and the rest its type, so after "[a] Long,
            // [b] Text" the names a and b are added.
            bool expectName = true;
            while (k < sig.size() && !isPunct(sig[k], ";")) {
                if (expectName && (sig[k].kind == Tok::Word || sig[k].kind == Tok::Quoted)) {
                    declared.push_back(identifierName(sig[k]));
                    expectName = false;
                }
                if (isPunct(sig[k], ",")) expectName = true;
                ++k;
            }
            if (k >= sig.size()) unsupported("PARAMETERS without ';'", sql);
            std::size_t start = sig.tokenIndex(k) + 1;
            for (std::size_t i = start; i < tokens.size(); ++i) body += tokens[i].text;
            text = body;
            // The new tokens view body, which must be complete by now and must not change later.
            tokens = tokenize(text);
            // A header turns parameter rewriting on even when the caller passed no names.
            paramNames = &declared;
        }
    }

    Sig sig(tokens);
    if (sig.size() == 0) unsupported("empty statement", sql);
    const Token& first = sig[0];
    const Token& verb = mainVerb(sig);
    std::string ddl;
    // Judged by the main verb, so a WITH that leads to an INSERT counts as a change of data.
    plan.dml = isAnyWord(verb, {"INSERT", "UPDATE", "DELETE", "REPLACE"});
    if (isAnyWord(verb, {"SELECT", "VALUES"}) || isPunct(verb, "(")) {
        plan.kind = SqlKind::Query;
    } else if (isAnyWord(first, {"CREATE", "ALTER", "DROP"})) {
        plan.kind = SqlKind::Ddl;
        ddl = translateDdl(text, tokens, plan);
        // first, verb and sig refer to the replaced tokens and must not be used from here on.
        tokens = tokenize(ddl);
    }
    Rewriter rw(sql, paramNames ? &declared : nullptr, plan);
    rw.run(tokens);
    // Row tracing and the select list offsets have meaning for queries alone; npos marks them as
    // absent.
    if (plan.kind != SqlKind::Query) {
        plan.singleTable = false;
        plan.selectListEnd = plan.selectListBegin = std::string::npos;
    }
    return plan;
}

std::string withHiddenColumns(const SqlPlan& plan, const std::vector<std::string>& exprs) {
    if (exprs.empty()) return plan.text;
    std::string add;
    for (const auto& e : exprs) add += ", " + e;
    add += ' ';
    std::string r = plan.text;
    // The plan must have a select list end when there are expressions, since inserting at npos
    // throws. With "rowid", "SELECT a FROM t" becomes "SELECT a , rowid FROM t"; the space added
    // last keeps the expression apart from FROM.
    r.insert(plan.selectListEnd, add);
    return r;
}

}  // namespace dao::detail
