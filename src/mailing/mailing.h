// The mailing list: the question at the end of a selection and the name and address form.
#pragma once

namespace rs {

struct Context;

void CS_GET_MAIL(Context& ctx);  // the mailing-list question and form

}  // namespace rs
