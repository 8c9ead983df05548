// The TPC-DS tables and columns that the benchmark's queries read, as a schema document (the
// same tables as tests/python/engines/tpcds_fixture.py, its column kinds as SQL types).
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "tpch_schema.h"

namespace trelvane::test {

// Builds the TPC-DS side of the optimizer tests' schemas from one constant table of text. Each row
// pairs a table name with a single string of blank-separated "column:TYPE" entries, and
// schema_document from tpch_schema.h cuts those strings into tables and columns. All the knowledge
// of the text format sits in that helper, so a row that breaks the format is not caught here but
// shows up as a wrong column. Nothing is cached between calls except the constant rows, so callers
// each get a document of their own. The function is inline so that several test sources can
// include the header without clashing definitions.
inline semantic::ValidationSchema tpcds_schema() {
  // Adjacent literals are joined with nothing between them, so every piece but the last of a row
  // must end in a blank. Without the one after d_day_name:VARCHAR(9), the next piece would run
  // into it, and one column d_day_name of type "VARCHAR(9)d_month_seq:INT" would come out instead
  // of two. For the same reason a type may hold commas but no blank: DECIMAL(7,2), not DECIMAL(7,
  // 2). The count 24 must match the rows: one row too many fails to compile, while a count set too
  // high leaves empty pairs at the end, which would become tables with no name and no columns.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTables = {{
      {"date_dim",
       "d_date_sk:INT d_date:DATE d_year:INT d_moy:INT d_dom:INT d_qoy:INT d_dow:INT d_day_name:VARCHAR(9) "
       "d_month_seq:INT d_week_seq:INT d_quarter_name:VARCHAR(6)"},
      {"time_dim",
       "t_time_sk:INT t_time:INT t_hour:INT t_minute:INT t_meal_time:VARCHAR(20)"},
      {"item",
       "i_item_sk:INT i_item_id:VARCHAR(16) i_item_desc:VARCHAR(200) i_current_price:DECIMAL(7,2) "
       "i_wholesale_cost:DECIMAL(7,2) i_brand_id:INT i_brand:VARCHAR(50) i_class_id:INT i_class:VARCHAR(50) "
       "i_category_id:INT i_category:VARCHAR(50) i_manufact_id:INT i_manufact:VARCHAR(50) i_size:VARCHAR(20) "
       "i_color:VARCHAR(20) i_units:VARCHAR(10) i_manager_id:INT i_product_name:VARCHAR(50)"},
      {"customer",
       "c_customer_sk:INT c_customer_id:VARCHAR(16) c_current_cdemo_sk:INT c_current_hdemo_sk:INT "
       "c_current_addr_sk:INT c_first_shipto_date_sk:INT c_first_sales_date_sk:INT c_salutation:VARCHAR(10) "
       "c_first_name:VARCHAR(20) c_last_name:VARCHAR(30) c_preferred_cust_flag:VARCHAR(1) c_birth_day:INT "
       "c_birth_month:INT c_birth_year:INT c_birth_country:VARCHAR(20) c_login:VARCHAR(13) "
       "c_email_address:VARCHAR(50) c_last_review_date:VARCHAR(10)"},
      {"customer_address",
       "ca_address_sk:INT ca_street_number:VARCHAR(10) ca_street_name:VARCHAR(60) ca_street_type:VARCHAR(15) "
       "ca_suite_number:VARCHAR(10) ca_city:VARCHAR(60) ca_county:VARCHAR(30) ca_state:VARCHAR(2) "
       "ca_zip:VARCHAR(10) ca_country:VARCHAR(20) ca_gmt_offset:DECIMAL(7,2) ca_location_type:VARCHAR(20)"},
      {"customer_demographics",
       "cd_demo_sk:INT cd_gender:VARCHAR(1) cd_marital_status:VARCHAR(1) cd_education_status:VARCHAR(20) "
       "cd_purchase_estimate:INT cd_credit_rating:VARCHAR(10) cd_dep_count:INT cd_dep_employed_count:INT "
       "cd_dep_college_count:INT"},
      {"household_demographics",
       "hd_demo_sk:INT hd_income_band_sk:INT hd_buy_potential:VARCHAR(15) hd_dep_count:INT "
       "hd_vehicle_count:INT"},
      {"income_band",
       "ib_income_band_sk:INT ib_lower_bound:INT ib_upper_bound:INT"},
      {"store",
       "s_store_sk:INT s_store_id:VARCHAR(16) s_store_name:VARCHAR(50) s_number_employees:INT "
       "s_market_id:INT s_company_id:INT s_company_name:VARCHAR(50) s_street_number:VARCHAR(10) "
       "s_street_name:VARCHAR(60) s_street_type:VARCHAR(15) s_suite_number:VARCHAR(10) s_city:VARCHAR(60) "
       "s_county:VARCHAR(30) s_state:VARCHAR(2) s_zip:VARCHAR(10) s_gmt_offset:DECIMAL(7,2)"},
      {"warehouse",
       "w_warehouse_sk:INT w_warehouse_name:VARCHAR(20) w_warehouse_sq_ft:INT w_city:VARCHAR(60) "
       "w_county:VARCHAR(30) w_state:VARCHAR(2) w_country:VARCHAR(20)"},
      {"web_site",
       "web_site_sk:INT web_site_id:VARCHAR(16) web_name:VARCHAR(50) web_company_name:VARCHAR(50)"},
      {"web_page",
       "wp_web_page_sk:INT wp_char_count:INT"},
      {"call_center",
       "cc_call_center_sk:INT cc_call_center_id:VARCHAR(16) cc_name:VARCHAR(50) cc_manager:VARCHAR(40) "
       "cc_county:VARCHAR(30)"},
      {"catalog_page",
       "cp_catalog_page_sk:INT cp_catalog_page_id:VARCHAR(16)"},
      {"promotion",
       "p_promo_sk:INT p_channel_dmail:VARCHAR(1) p_channel_email:VARCHAR(1) p_channel_event:VARCHAR(1) "
       "p_channel_tv:VARCHAR(1)"},
      {"reason",
       "r_reason_sk:INT r_reason_desc:VARCHAR(100)"},
      {"ship_mode",
       "sm_ship_mode_sk:INT sm_type:VARCHAR(30) sm_carrier:VARCHAR(20)"},
      {"store_sales",
       "ss_sold_date_sk:INT ss_sold_time_sk:INT ss_item_sk:INT ss_customer_sk:INT ss_cdemo_sk:INT "
       "ss_hdemo_sk:INT ss_addr_sk:INT ss_store_sk:INT ss_promo_sk:INT ss_ticket_number:INT ss_quantity:INT "
       "ss_wholesale_cost:DECIMAL(7,2) ss_list_price:DECIMAL(7,2) ss_sales_price:DECIMAL(7,2) "
       "ss_ext_discount_amt:DECIMAL(7,2) ss_ext_sales_price:DECIMAL(7,2) ss_ext_wholesale_cost:DECIMAL(7,2) "
       "ss_ext_list_price:DECIMAL(7,2) ss_ext_tax:DECIMAL(7,2) ss_coupon_amt:DECIMAL(7,2) "
       "ss_net_paid:DECIMAL(7,2) ss_net_profit:DECIMAL(7,2)"},
      {"store_returns",
       "sr_returned_date_sk:INT sr_item_sk:INT sr_customer_sk:INT sr_cdemo_sk:INT sr_store_sk:INT "
       "sr_reason_sk:INT sr_ticket_number:INT sr_return_quantity:INT sr_return_amt:DECIMAL(7,2) "
       "sr_net_loss:DECIMAL(7,2)"},
      {"catalog_sales",
       "cs_sold_date_sk:INT cs_sold_time_sk:INT cs_ship_date_sk:INT cs_bill_customer_sk:INT "
       "cs_bill_cdemo_sk:INT cs_bill_hdemo_sk:INT cs_bill_addr_sk:INT cs_ship_customer_sk:INT "
       "cs_ship_addr_sk:INT cs_call_center_sk:INT cs_catalog_page_sk:INT cs_ship_mode_sk:INT "
       "cs_warehouse_sk:INT cs_item_sk:INT cs_promo_sk:INT cs_order_number:INT cs_quantity:INT "
       "cs_wholesale_cost:DECIMAL(7,2) cs_list_price:DECIMAL(7,2) cs_sales_price:DECIMAL(7,2) "
       "cs_ext_discount_amt:DECIMAL(7,2) cs_ext_sales_price:DECIMAL(7,2) cs_ext_wholesale_cost:DECIMAL(7,2) "
       "cs_ext_list_price:DECIMAL(7,2) cs_coupon_amt:DECIMAL(7,2) cs_ext_ship_cost:DECIMAL(7,2) "
       "cs_net_paid:DECIMAL(7,2) cs_net_paid_inc_tax:DECIMAL(7,2) cs_net_profit:DECIMAL(7,2)"},
      {"catalog_returns",
       "cr_returned_date_sk:INT cr_item_sk:INT cr_returning_customer_sk:INT cr_returning_addr_sk:INT "
       "cr_call_center_sk:INT cr_catalog_page_sk:INT cr_order_number:INT cr_return_quantity:INT "
       "cr_return_amount:DECIMAL(7,2) cr_return_amt_inc_tax:DECIMAL(7,2) cr_refunded_cash:DECIMAL(7,2) "
       "cr_reversed_charge:DECIMAL(7,2) cr_store_credit:DECIMAL(7,2) cr_net_loss:DECIMAL(7,2)"},
      {"web_sales",
       "ws_sold_date_sk:INT ws_sold_time_sk:INT ws_ship_date_sk:INT ws_item_sk:INT ws_bill_customer_sk:INT "
       "ws_bill_addr_sk:INT ws_ship_customer_sk:INT ws_ship_hdemo_sk:INT ws_ship_addr_sk:INT "
       "ws_web_page_sk:INT ws_web_site_sk:INT ws_ship_mode_sk:INT ws_warehouse_sk:INT ws_promo_sk:INT "
       "ws_order_number:INT ws_quantity:INT ws_wholesale_cost:DECIMAL(7,2) ws_list_price:DECIMAL(7,2) "
       "ws_sales_price:DECIMAL(7,2) ws_ext_discount_amt:DECIMAL(7,2) ws_ext_sales_price:DECIMAL(7,2) "
       "ws_ext_wholesale_cost:DECIMAL(7,2) ws_ext_list_price:DECIMAL(7,2) ws_ext_ship_cost:DECIMAL(7,2) "
       "ws_net_paid:DECIMAL(7,2) ws_net_profit:DECIMAL(7,2)"},
      {"web_returns",
       "wr_returned_date_sk:INT wr_item_sk:INT wr_refunded_cdemo_sk:INT wr_refunded_addr_sk:INT "
       "wr_returning_customer_sk:INT wr_returning_cdemo_sk:INT wr_returning_addr_sk:INT wr_web_page_sk:INT "
       "wr_reason_sk:INT wr_order_number:INT wr_return_quantity:INT wr_return_amt:DECIMAL(7,2) "
       "wr_fee:DECIMAL(7,2) wr_refunded_cash:DECIMAL(7,2) wr_net_loss:DECIMAL(7,2)"},
      {"inventory",
       "inv_date_sk:INT inv_item_sk:INT inv_warehouse_sk:INT inv_quantity_on_hand:INT"},
  }};
  // The array length 24 is deduced as the helper's template argument, so it need not be repeated
  // here. Tables and columns keep the order of the rows. For income_band the result is one table
  // with three columns, the first named ib_income_band_sk with the type text "INT"; a type such as
  // "DECIMAL(7,2)" is likewise passed on as plain text, brackets included. The names and types are
  // copied into strings, so the returned document does not point back into kTables, and a test may
  // change its own copy without touching what the next call returns.
  return schema_document(kTables);
}

}  // namespace trelvane::test
