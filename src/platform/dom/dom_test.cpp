#include <functional>

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/dom/document.h"

namespace corvane::dom {
namespace {

constexpr const char* kPage = R"(<!DOCTYPE html><html><head><title>T</title></head><body>
<div id="Box" QZMouseOver=1 style="color:red; width:120px">Hello&nbsp;world <b id=m>bold</b></div>
<span id=dup>one</span><span ID=DUP>two</span><p id=Dup>three</p>
<table id=grid><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>
<input id=name name=n value="x"><input type=checkbox id=cb checked>
<form><input type=radio name=r id=r1 checked><input type=radio name=R id=r2></form>
<select id=sel><option value=1>One<option value=2 selected>Two<option> Three  </select>
<textarea id=ta>first</textarea>
<ul id=list><li>1<li>2</ul>
</body></html>)";

NodePtr byId(Document& d, const char* id) {
    NodePtr n = d.getElementById(id);
    if (!n) throw std::runtime_error(std::string("no element ") + id);
    return n;
}

std::string names(const Collection& c) {
    std::string out;
    for (auto& n : c) out += (out.empty() ? "" : ",") + n->tagName() + ":" + n->innerText();
    return out;
}

struct Case {
    const char* name;
    std::function<std::string(Document&)> run;
    std::string expected;
};

// Each case runs on a fresh copy of the page.
const std::vector<Case>& cases() {
    static const std::vector<Case> k = {
        {"ids ignore case", [](Document& d) { return byId(d, "BOX")->id() + "/" + byId(d, "box")->tagName(); },
         "Box/DIV"},
        {"duplicate ids in document order", [](Document& d) { return names(d.getElementsById("dup")); },
         "SPAN:one,SPAN:two,P:three"},
        {"a duplicate inserted first leads the collection",
         [](Document& d) {
             byId(d, "Box")->insertAdjacentHTML("beforeBegin", "<i id=DUP>zero</i>");
             return names(d.all("dup")) + "|" + byId(d, "dup")->innerText();
         },
         "I:zero,SPAN:one,SPAN:two,P:three|zero"},
        {"all(name) finds ids and names in document order",
         [](Document& d) { return std::to_string(d.all("n").length()) + std::to_string(d.all("r").length()); }, "12"},
        {"item(n) past the end is none", [](Document& d) { return d.getElementsById("dup").item(3) ? "x" : "none"; },
         "none"},
        {"attribute names ignore case and keep the case written",
         [](Document& d) {
             auto b = byId(d, "Box");
             b->setAttribute("QZMOUSEOVER", "2");
             return b->attribute("qzmouseover") + b->outerHTML().substr(0, 32);
         },
         "2<DIV id=\"Box\" QZMouseOver=\"2\" st"},
        {"expando attributes are kept as text",
         [](Document& d) {
             auto b = byId(d, "m");
             b->setAttribute("PlayerID", "0012");
             return b->attribute("playerid") + "/" + std::to_string(b->attributeLong("PLAYERID")) + "/" +
                    b->outerHTML();
         },
         "0012/12/<B id=\"m\" PlayerID=\"0012\">bold</B>"},
        {"typed reads: whole numbers half to even, truth values, empty",
         [](Document& d) {
             auto b = byId(d, "m");
             std::string out;
             for (const char* v : {"2.5", "3.5", "-1", "", "7"}) {
                 b->setAttribute("n", v);
                 out += std::to_string(b->attributeLong("n")) + ",";
             }
             for (const char* v : {"True", "false", "-1", "0", ""}) {
                 b->setAttribute("f", v);
                 out += b->attributeBool("f") ? "T" : "F";
             }
             return out + std::to_string(b->attributeLong("missing"));
         },
         "2,4,-1,0,7,TFTFF0"},
        {"innerText renders blocks, cells and &nbsp;",
         [](Document& d) { return byId(d, "Box")->innerText() + "|" + byId(d, "grid")->innerText(); },
         "Hello\u00A0world bold|a\tb\r\nc\td"},
        {"innerText collapses white space and breaks paragraphs",
         [](Document& d) {
             auto b = byId(d, "Box");
             b->setInnerHTML("  a \n b <p>x</p><p>y</p>z<br>w<script>s()</script><span style='display:none'>h</span>");
             return b->innerText();
         },
         "a b\r\n\r\nx\r\n\r\ny\r\n\r\nz\r\nw"},
        {"innerText set: text as written, line ends as BR",
         [](Document& d) {
             auto b = byId(d, "Box");
             b->setInnerText("1 < 2 &nbsp;\r\nnext\nlast");
             return b->innerHTML() + "|" + std::to_string(b->childNodes().size());
         },
         "1 &lt; 2 &amp;nbsp;<BR>next<BR>last|5"},
        {"&nbsp; set through markup reads back as U+00A0 and writes as &nbsp;",
         [](Document& d) {
             auto b = byId(d, "m");
             b->setInnerHTML("&nbsp;");
             return std::string(b->innerText() == "\u00A0" ? "nbsp" : "other") + "|" + b->innerHTML();
         },
         "nbsp|&nbsp;"},
        {"insertAdjacentHTML positions",
         [](Document& d) {
             auto m = byId(d, "m");
             m->insertAdjacentHTML("beforeBegin", "[1]");
             m->insertAdjacentHTML("AFTERBEGIN", "[2]");
             m->insertAdjacentHTML("beforeend", "[3]");
             m->insertAdjacentHTML("afterEnd", "[4]");
             return byId(d, "Box")->innerHTML();
         },
         "Hello&nbsp;world [1]<B id=\"m\">[2]bold[3]</B>[4]"},
        {"fragments parse in the context of their parent",
         [](Document& d) {
             auto body = byId(d, "grid")->firstChild();  // the TBODY the parser made
             body->insertAdjacentHTML("beforeEnd", "<tr><td>e</td><td>f</td></tr>");
             body->lastChild()->insertAdjacentHTML("afterEnd", "<tr><td>g</td></tr>");
             return body->tagName() + std::to_string(byId(d, "grid")->rows().length()) +
                    byId(d, "grid")->rows().item(3)->innerText();
         },
         "TBODY4g"},
        {"runtimeStyle is a layer over style; empty means none",
         [](Document& d) {
             auto b = byId(d, "Box");
             std::string out = b->currentStyle("color");
             b->runtimeStyle().set("color", "blue");
             out += "," + b->currentStyle("color") + "," + b->style().get("color");
             b->runtimeStyle().set("color", "");
             out += "," + b->currentStyle("color") + "," + b->style().cssText();
             return out;
         },
         "red,blue,red,red,COLOR: red; WIDTH: 120px"},
        {"style names in either form; pos and pixel values",
         [](Document& d) {
             auto b = byId(d, "Box");
             b->style().set("backgroundColor", "white");
             b->style().setPos("left", 5);
             b->style().set("fontSize", "9pt");
             return b->style().get("background-color") + "," + b->style().get("left") + "," +
                    std::to_string(b->style().pos("width")) + "," + std::to_string(b->style().pixel("fontSize")) +
                    "," + b->attribute("style");
         },
         "white,5px,120.000000,12,COLOR: red; WIDTH: 120px; BACKGROUND-COLOR: white; LEFT: 5px; FONT-SIZE: 9pt"},
        {"outerHTML set re-parses and replaces",
         [](Document& d) {
             auto b = byId(d, "Box");
             b->setOuterHTML("<p id=New>n</p><p>m</p>");
             return std::string(d.getElementById("box") ? "old" : "gone") + "," + byId(d, "new")->tagName() + "," +
                    byId(d, "new")->nextSibling()->innerText() + "," + (b->parentNode() ? "attached" : "detached") +
                    "," + (d.getElementById("m") ? "child" : "no child");
         },
         "gone,P,m,detached,no child"},
        {"insertRow and insertCell",
         [](Document& d) {
             auto t = byId(d, "grid");
             auto r = t->insertRow(1);
             r->insertCell()->setInnerText("y");
             r->insertCell(0)->setInnerText("x");
             t->insertRow()->insertCell()->setInnerText("z");
             t->deleteRow(0);
             return t->innerText() + "|" + std::to_string(r->rowIndex()) + std::to_string(r->cells().item(1)->cellIndex());
         },
         "x\ty\r\nc\td\r\nz|01"},
        {"a table's cells are those of its rows in order",
         [](Document& d) {
             auto t = byId(d, "grid");
             t->insertRow()->insertCell()->setInnerText("e");
             std::string texts;
             for (const auto& c : t->cells()) texts += c->innerText();
             return texts + "|" + std::to_string(t->cells().length());
         },
         "abcde|5"},
        {"a created table gets a body for its first row",
         [](Document& d) {
             auto t = d.createElement("TABLE");
             t->insertRow()->insertCell()->setInnerText("1");
             t->insertRow(0)->insertCell()->setInnerText("0");
             return t->outerHTML();
         },
         "<TABLE><TBODY><TR><TD>0</TD></TR><TR><TD>1</TD></TR></TBODY></TABLE>"},
        {"a row index past the end is refused",
         [](Document& d) {
             try {
                 byId(d, "grid")->insertRow(5);
             } catch (const Error& e) {
                 return std::to_string(e.number());
             }
             return std::string("accepted");
         },
         "5"},
        {"form controls: value, checked, select and textarea",
         [](Document& d) {
             auto in = byId(d, "name");
             in->setValue("typed");
             auto sel = byId(d, "sel");
             std::string out = in->value() + "," + in->attribute("value") + "," + in->outerHTML() + "," +
                               std::to_string(sel->selectedIndex()) + sel->value();
             sel->setSelectedIndex(2);
             out += "," + sel->value() + "," + std::to_string(sel->options().length());
             sel->setValue("1");
             out += "," + std::to_string(sel->selectedIndex()) + "," + byId(d, "ta")->value();
             byId(d, "ta")->setValue("changed");
             return out + "," + byId(d, "ta")->outerHTML();
         },
         "typed,x,<INPUT id=\"name\" name=\"n\" value=\"typed\">,12,Three,3,0,first,"
         "<TEXTAREA id=\"ta\">changed</TEXTAREA>"},
        {"checking a radio unchecks its group",
         [](Document& d) {
             byId(d, "r2")->setChecked(true);
             auto cb = byId(d, "cb");
             cb->setChecked(false);
             return std::string(byId(d, "r1")->checked() ? "r1" : "-") + (byId(d, "r2")->checked() ? "r2" : "-") +
                    (cb->checked() ? "cb" : "-") + "," + cb->outerHTML();
         },
         "-r2-,<INPUT type=\"checkbox\" id=\"cb\">"},
        {"disabled, className, title and src",
         [](Document& d) {
             auto m = byId(d, "m");
             m->setDisabled(true);
             m->setAttribute("className", "big");
             m->setTitle("t");
             std::string out = std::string(m->disabled() ? "D" : "-") + m->className() + m->outerHTML();
             m->setDisabled(false);
             return out + (m->disabled() ? "D" : "-");
         },
         "Dbig<B id=\"m\" disabled class=\"big\" title=\"t\">bold</B>-"},
        {"filters are parsed from the filter property",
         [](Document& d) {
             auto b = byId(d, "Box");
             b->style().set("filter", "alpha(opacity=23) progid:DXImageTransform.Microsoft.BlendTrans(duration=1)");
             auto f = b->filters();
             std::string out = std::to_string(f.size()) + f[0].name + f[0].param("OPACITY") + f[1].name +
                               f[1].param("duration");
             b->setFilterParam("Alpha", "Opacity", "50");
             return out + "," + b->style().get("filter");
         },
         "2alpha23BlendTrans1,alpha(opacity=50) BlendTrans(duration=1)"},
        {"a filter without parameters may be written without brackets",
         [](Document& d) {
             auto b = byId(d, "Box");
             b->runtimeStyle().set("filter", "gray");
             const FilterCss bare = filterCss("gray");
             const FilterCss mixed = filterCss("Gray alpha(opacity=50) invert");
             return bare.filter + "," + mixed.filter + "," + mixed.opacity + "," + std::to_string(b->filters().size());
         },
         "grayscale(1),grayscale(1) invert(1),0.5,1"},
        {"collections by name and by tag",
         [](Document& d) {
             return std::to_string(d.getElementsByName("N").length()) + std::to_string(d.getElementsByName("r").length()) +
                    std::to_string(d.getElementsByTagName("td").length()) +
                    std::to_string(byId(d, "list")->getElementsByTagName("LI").length()) +
                    std::to_string(d.all().tags("option").length());
         },
         "12423"},
        {"createElement from a start tag",
         [](Document& d) {
             auto e = d.createElement("<INPUT type=radio name=x CHECKED>");
             return e->tagName() + e->attribute("TYPE") + (e->checked() ? "1" : "0");
         },
         "INPUTradio1"},
        {"tree links",
         [](Document& d) {
             auto list = byId(d, "list");
             auto first = list->firstChild();
             return list->children().item(1)->innerText() + first->nextSibling()->innerText() +
                    list->lastChild()->previousSibling()->innerText() + first->parentElement()->id() +
                    std::to_string(list->childNodes().size()) + (list->contains(first.get()) ? "c" : "-");
         },
         "221list2c"},
        {"ids follow elements in and out of the document",
         [](Document& d) {
             auto m = byId(d, "m");
             auto parent = m->parentElement();
             parent->removeChild(m);
             std::string out = d.getElementById("m") ? "found" : "gone";
             auto e = d.createElement("span");
             e->setId("late");
             out += d.getElementById("late") ? ",found" : ",gone";
             byId(d, "list")->appendChild(e);
             e->appendChild(m);
             out += d.getElementById("late") ? ",found" : ",gone";
             out += d.getElementById("M") == m ? ",found" : ",gone";
             m->setId("renamed");
             return out + (d.getElementById("m") ? ",old" : ",") + byId(d, "RENAMED")->tagName();
         },
         "gone,gone,found,found,B"},
        {"foreign elements keep their case",
         [](Document& d) {
             auto m = byId(d, "m");
             m->setInnerHTML("<svg viewBox='0 0 1 1'><linearGradient id=g></linearGradient></svg>");
             return m->innerHTML();
         },
         "<svg viewBox=\"0 0 1 1\"><linearGradient id=\"g\"/></svg>"},
        {"markup never brings its own node ids",
         [](Document& d) {
             auto m = byId(d, "m");
             m->setInnerHTML("<i data-nid=1 id=i>x</i>");
             return std::string(byId(d, "i")->hasAttribute("data-nid") ? "kept" : "dropped") +
                    (byId(d, "i")->nid() != 1 ? ",own" : ",taken");
         },
         "dropped,own"},
        {"sizes from the style, else the measured size",
         [](Document& d) {
             auto b = byId(d, "Box");
             auto m = byId(d, "m");
             std::string out = std::to_string(b->offsetWidth()) + "," + std::to_string(m->offsetWidth());
             m->setMeasuredSize({40, 12, 38, 10});
             return out + "," + std::to_string(m->offsetWidth()) + "," + std::to_string(m->clientHeight());
         },
         "120,0,40,10"},
        {"currentStyle defaults", [](Document& d) { return byId(d, "Box")->currentStyle("display") + byId(d, "m")->currentStyle("display"); },
         "blockinline"},
    };
    return k;
}

TEST(DomSemantics, CasesAsThePagesUseThem) {
    for (const Case& c : cases()) {
        auto doc = Document::parse(kPage, "d");
        std::string got;
        try {
            got = c.run(*doc);
        } catch (const std::exception& e) {
            got = std::string("threw: ") + e.what();
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(DomSemantics, OffsetParentsAndPlaces) {
    auto doc = Document::parse(
        "<body><div id=outer style='position:absolute;left:100px;top:50px'>"
        "<div id=inner style='position:absolute;left:10px;top:5.5px'>x</div><span id=flow>y</span></div>"
        "<table id=t><tr><td id=c><b id=inCell>z</b><i id=placed style='position:relative'>p</i></td></tr></table>"
        "<div id=fixed style='position:fixed;left:1px'></div></body>");
    auto parentOf = [&](const char* id) {
        NodePtr p = byId(*doc, id)->offsetParent();
        return p ? (p->id().empty() ? p->tagName() : p->id()) : std::string("none");
    };
    struct Expect {
        const char* id;
        std::string parent;
        int left;
        int top;
    } cases[] = {
        {"inner", "outer", 10, 6},      // halves to even
        {"outer", "BODY", 100, 50},
        {"flow", "outer", 0, 0},        // not measured yet
        {"inCell", "c", 0, 0},          // a cell holds what is not positioned
        {"placed", "BODY", 0, 0},       // a positioned element passes cells by
        {"fixed", "none", 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parentOf(c.id), c.parent) << c.id;
        EXPECT_EQ(byId(*doc, c.id)->offsetLeft(), c.left) << c.id;
        EXPECT_EQ(byId(*doc, c.id)->offsetTop(), c.top) << c.id;
    }
    EXPECT_EQ(doc->body()->offsetParent(), nullptr);
    byId(*doc, "flow")->setMeasuredSize({30, 12, 30, 12, 7, 9});
    EXPECT_EQ(byId(*doc, "flow")->offsetLeft(), 7);
    EXPECT_EQ(byId(*doc, "flow")->offsetTop(), 9);
    auto detached = doc->createElement("div");
    EXPECT_EQ(detached->offsetParent(), nullptr);
}

TEST(DomSemantics, ConversionFailureOfATypedReadReachesTheCaller) {
    auto doc = Document::parse(kPage);
    auto m = doc->getElementById("m");
    m->setAttribute("n", "abc");
    EXPECT_THROW(m->attributeLong("n"), Error);
    EXPECT_THROW(m->attributeBool("n"), Error);
}

TEST(DomSemantics, SerializationRoundTripsThroughTheParser) {
    auto doc = Document::parse(kPage);
    std::string once = doc->serialize();
    auto again = Document::parse(once);
    EXPECT_EQ(again->serialize(), once);
    EXPECT_EQ(doc->title(), "T");
    doc->setTitle("New & <title>");
    EXPECT_EQ(doc->title(), "New & <title>");
}

TEST(DomSemantics, NodesOutliveTheirDocument) {
    NodePtr kept;
    {
        auto doc = Document::parse(kPage);
        kept = doc->getElementById("list");
    }
    EXPECT_EQ(kept->ownerDocument(), nullptr);
    EXPECT_EQ(kept->children().length(), 2u);
    EXPECT_THROW(kept->setInnerHTML("<li>x"), Error);
}

TEST(DomSemantics, ANodeTakenFromAnotherDocumentGetsNewIds) {
    auto scratch = Document::create("scratch");
    auto page = Document::parse(kPage, "page");
    auto built = scratch->createElement("div");
    built->setInnerHTML("<span id=made>x</span>");
    scratch->body()->appendChild(built);
    int oldNid = scratch->getElementById("made")->nid();
    page->body()->appendChild(built);
    EXPECT_EQ(scratch->getElementById("made"), nullptr);
    auto made = page->getElementById("made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ownerDocument(), page.get());
    EXPECT_EQ(page->nodeById(made->nid()), made);
    EXPECT_EQ(scratch->nodeById(oldNid), nullptr);
}

TEST(DomSemantics, LoadFileOfAMissingPageRaisesFileNotFound) {
    try {
        Document::loadFile("/nonexistent/page.html");
        FAIL() << "loaded";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::kFileNotFound);
    }
}

TEST(DomSemantics, DeepAndWideTreesNeitherRecurseNorSlowDown) {
    std::string deep(100000, ' ');
    deep.clear();
    for (int i = 0; i < 20000; ++i) deep += "<span>";
    auto doc = Document::parse("<body>" + deep + "x");
    EXPECT_EQ(doc->body()->innerText(), "x");
    EXPECT_GT(doc->serialize().size(), 20000u * 13);

    std::string rows;
    for (int i = 0; i < 20000; ++i) rows += "<tr id=r" + std::to_string(i) + "><td>" + std::to_string(i) + "</td></tr>";
    auto wide = Document::parse("<table>" + rows + "</table>");
    EXPECT_EQ(wide->getElementById("R19999")->innerText(), "19999");
    EXPECT_EQ(wide->getElementsByTagName("tr").length(), 20000u);
}

}  // namespace
}  // namespace corvane::dom
