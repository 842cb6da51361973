// The cam selection worksheet and the procedures it calls: capture and checks of each
// answer, the suitability tests and the duration step, the cam choice, the message
// loaders and the in-memory parameter and displacement lists.
#pragma once

#include <cstdint>

#include "calculators/worksheet_link.h"

namespace rs {

struct Context;
class Form;
class Picture;

void CS_FORM3(Context& ctx);  // the worksheet

// The displacement used for the range look-up: cubic inches as they are, cubic
// centimetres divided by the model's divisor.
double CALC_CID(Context& ctx);

// The transmission answer; continues input of the worksheet at the stall speed (AUTO),
// the carburettor (MANUAL) or back at field 20 (no choice).
void GET_TRANS(Context& ctx, Form& worksheet);
// The parameter answers (lifter type, carburettor, intake, exhaust): nothing picked
// sends the worksheet back one field, walking back to the previous answer.

void LOAD_PAR_TBL(Context& ctx);  // loads PARM_TABLE from PARAMETR
void CS_DSP_MEM3(Context& ctx);  // the parameter list of PARM_TYPE
void CS_MEM_DSP4(Context& ctx);  // keeps a plausible DISPLACEMENT or lets the user pick one
Picture displacement_list_picture();  // the picture of its list of the model's displacements
void GET_LIFT(Context& ctx, Form& worksheet);  // lifter type
void GET_WEIGHT(Context& ctx);  // vehicle weight
void USE_EDIT(Context& ctx);  // the duration row of the usage
bool GET_TIRE(Context& ctx);  // tyre diameter; true when it was picked from the tyre list
void CS_ASK_TRANS(Context& ctx);  // the transmission pop-up
void GET_CARB(Context& ctx, Form& worksheet);  // carburettor
void GET_INTAKE(Context& ctx, Form& worksheet);  // intake
void GET_EXHAUST(Context& ctx, Form& worksheet);  // exhaust
void CS_ASK_OK(Context& ctx);  // "Are your choices correct?"
void CS_RPM_TEST(Context& ctx);  // engine speed at 60 mph test

// The link the worksheet gives the calculators it reaches (F9) and hands its values to.
WorksheetLink worksheet_link();
void CS_STAL_TEST(Context& ctx);  // converter stall test
void CS_CARB_TEST(Context& ctx);  // carburettor test
void CS_INT_TEST(Context& ctx);  // intake test
void CS_COMP_TEST(Context& ctx);  // compression test
void CS_EXH_TEST(Context& ctx);  // exhaust test
void CS_TEST(Context& ctx);  // the test decision
void CS_TEST2(Context& ctx);  // one duration step and the tests again
void CID_LU(Context& ctx);  // the displacement range of CID_VALUE
void GET_A_CAM(Context& ctx);  // the cam choice

}  // namespace rs
