// "Select Player Generation Method": what kind of fictional players fill the
// draft pool of a new sandbox association.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

enum playerGenerationMethods : std::int32_t { gen_Standard = 0, gen_Young = 1, gen_Scrub = 2 };

class frmPGenType : public CHtmlDialog {
public:
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 4215; }
    std::int32_t InitialWidth() override { return 8820; }

    // The method chosen; read after the window has closed (OK or its close box).
    std::int32_t GenerationType() const { return method_; }
    void optGen_Click(int index);
    void cmdOK_Click();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t method_ = gen_Standard;
};

}  // namespace corvane::ui
