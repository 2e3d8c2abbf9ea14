/*
 * Unloads the window it is given, or fails with run-time error 91 when given no window.
 */
#include "global_object.h"

#include "form.h"
#include "runtime_error.h"

namespace toolkit {

Status GlobalObject::Unload(const std::shared_ptr<Form>& form)
{
    if (!form)
        return fail(91, QStringLiteral("Object variable not set: Unload was given no window"));
    form->unload();
    return kStatusOk;
}

} // namespace toolkit
